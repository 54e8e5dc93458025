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
  using MultiInit = CURLM* (*)();
  using MultiHandle = CURLMcode (*)(CURLM*, CURL*);
  using MultiPerform = CURLMcode (*)(CURLM*, int*);
  using MultiPoll = CURLMcode (*)(CURLM*, curl_waitfd*, unsigned int, int, int*);
  using MultiWakeup = CURLMcode (*)(CURLM*);
  using MultiInfoRead = CURLMsg* (*)(CURLM*, int*);
  using MultiCleanup = CURLMcode (*)(CURLM*);

  // Opened and set up once for the process, on whichever thread asks first; never closed. Null
  // (logged once) when it cannot be opened.
  static const CurlLibrary* Get();
  // Why Get() gave null.
  static const std::string& Problem();

  EasyInit easyInit = nullptr;
  EasySetopt easySetopt = nullptr;
  EasyPerform easyPerform = nullptr;
  EasyGetinfo easyGetinfo = nullptr;
  EasyCleanup easyCleanup = nullptr;
  EasyStrerror easyStrerror = nullptr;
  // The multi interface, for a transfer another thread can wake and cancel.
  MultiInit multiInit = nullptr;
  MultiHandle multiAddHandle = nullptr;
  MultiHandle multiRemoveHandle = nullptr;
  MultiPerform multiPerform = nullptr;
  MultiPoll multiPoll = nullptr;
  MultiWakeup multiWakeup = nullptr;
  MultiInfoRead multiInfoRead = nullptr;
  MultiCleanup multiCleanup = nullptr;
};

}  // namespace Kandor
