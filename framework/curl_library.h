// libcurl, opened the first time the game fetches something rather than by the loader at launch:
// the library and the few dozen it depends on would otherwise be mapped and relocated before the
// first frame, for a request made half a second later.
#pragma once

#include <curl/curl.h>

#include <string>

namespace Kandor {

class CurlLibrary {
 public:
  using EasyInit = CURL* (*)();
  using EasySetopt = CURLcode (*)(CURL*, CURLoption, ...);
  using EasyPerform = CURLcode (*)(CURL*);
  using EasyGetinfo = CURLcode (*)(CURL*, CURLINFO, ...);
  using EasyCleanup = void (*)(CURL*);
  using EasyStrerror = const char* (*)(CURLcode);

  // Opened and set up once for the process, on whichever thread asks first; never closed, as an
  // abandoned fetch may still be inside it at exit. Null (logged once) when it cannot be opened.
  static const CurlLibrary* Get();
  // Why Get() gave null.
  static const std::string& Problem();

  EasyInit easyInit = nullptr;
  EasySetopt easySetopt = nullptr;
  EasyPerform easyPerform = nullptr;
  EasyGetinfo easyGetinfo = nullptr;
  EasyCleanup easyCleanup = nullptr;
  EasyStrerror easyStrerror = nullptr;
};

}  // namespace Kandor
