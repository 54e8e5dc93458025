/*
 * Keeps the process-wide analytics provider; without a fallback, callers of Current must handle
 * null.
 */
#include "sdk/analytics_sdk.h"

namespace {

std::shared_ptr<AnalyticsSdk>& Installed() {
  static std::shared_ptr<AnalyticsSdk> sdk;
  return sdk;
}

}  // namespace

AnalyticsSdk* AnalyticsSdk::Current() {
  return Installed().get();
}

void AnalyticsSdk::Install(std::shared_ptr<AnalyticsSdk> sdk) {
  Installed() = std::move(sdk);
}
