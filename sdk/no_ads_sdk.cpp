#include "sdk/no_ads_sdk.h"

#include "engine/platform/log.h"

void NoAdsSdk::InitializeSdk() {
  engine::Log::Info("This build has no ad SDK: ads are never ready");
}
