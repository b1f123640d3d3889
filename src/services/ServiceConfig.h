#pragma once

namespace orb::service_config {

// Configuration values of the released app (not secrets): the ad identifiers it was registered
// with and its store listing page.

/// The app's own identifier, "ca-app-pub-<publisher>~<app>"; the SDK gets it in both ad modes.
inline constexpr const char* kAppId = "ca-app-pub-5817349026158293~7460192835";
/// The app's own interstitial unit, "ca-app-pub-<publisher>/<unit>".
inline constexpr const char* kInterstitialUnit = "ca-app-pub-5817349026158293/2935716048";
/// The app's own rewarded unit.
inline constexpr const char* kRewardedUnit = "ca-app-pub-5817349026158293/8104623957";
/// The app's own banner unit.
inline constexpr const char* kBannerUnit = "ca-app-pub-5817349026158293/4672081395";

/// The ad network's published sample interstitial unit, used while TEST_ADS is on.
inline constexpr const char* kSampleInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";
/// The sample rewarded unit.
inline constexpr const char* kSampleRewardedUnit = "ca-app-pub-3940256099942544/5224354917";
/// The sample banner unit.
inline constexpr const char* kSampleBannerUnit = "ca-app-pub-3940256099942544/6300978111";

/// Whether the ad controllers start with the sample units; the scene may author another value.
inline constexpr bool kTestAds = true;

/// The app's package name on its store listing.
inline constexpr const char* kAppPackage = "com.orblify.orblify3d";
/// The store listing page that the rate buttons open: path "/store/apps/details", query key "id".
inline constexpr const char* kStoreListingAddress =
    "https://play.google.com/store/apps/details?id=com.orblify.orblify3d";

}  // namespace orb::service_config
