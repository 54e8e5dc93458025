// A host name's addresses, looked up so that a cancel or the deadline ends the wait at once.
#pragma once

#include <netdb.h>

#include <cstdint>
#include <memory>
#include <string>

#include "framework/http/cancel.h"

namespace Kandor::http {

struct AddressesDeleter {
  void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using Addresses = std::unique_ptr<addrinfo, AddressesDeleter>;

// Null with `error` said when the name has no address, the budget ran out or was cancelled.
Addresses Resolve(const std::string& host, std::uint16_t port, const Budget& budget,
                  std::string& error);

}  // namespace Kandor::http
