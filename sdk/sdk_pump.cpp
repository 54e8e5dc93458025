/*
 * Ticks the ads provider first, then analytics if one is installed.
 */
#include "sdk/sdk_pump.h"

#include "sdk/ads_sdk.h"
#include "sdk/analytics_sdk.h"

void SdkPump::Update() {
  AdsSdk::Current().Tick();
  if (AnalyticsSdk* analytics = AnalyticsSdk::Current()) analytics->Tick();
}
