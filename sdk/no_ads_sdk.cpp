/*
 * Only initialisation does anything here: it logs the choice once per call.
 */
#include "sdk/no_ads_sdk.h"

#include "engine/platform/log.h"

void NoAdsSdk::InitializeSdk() {
  engine::Log::Info("No ads, as chosen with --ads none: no ad is ever ready");
}
