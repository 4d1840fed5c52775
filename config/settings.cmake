# Build-time settings of the app: addresses and ad identifiers, and the rooms' table (settings.h.in).
# Override with -D on the cmake line.
set(ESCAPE_PRIVACY_URL "https://example.org/escape/privacy" CACHE STRING "privacy-policy address")
set(ESCAPE_WALKTHROUGH_1 "https://video.example.org/watch?v=escape-room-1" CACHE STRING "walkthrough of level 1")
set(ESCAPE_WALKTHROUGH_2 "https://video.example.org/watch?v=escape-room-2" CACHE STRING "walkthrough of level 2")
set(ESCAPE_WALKTHROUGH_3 "https://video.example.org/watch?v=escape-room-3" CACHE STRING "walkthrough of level 3")
set(ESCAPE_AD_APP_ID "app-test-0000000000" CACHE STRING "ad network application identifier")
set(ESCAPE_AD_BANNER "banner-test-0001" CACHE STRING "banner unit")
set(ESCAPE_AD_INTERSTITIAL "interstitial-test-0002" CACHE STRING "interstitial unit")
set(ESCAPE_AD_REWARDED "rewarded-test-0003" CACHE STRING "rewarded-video unit")
# Where the level files live (levels/level<n>/level<n>.json); the binary finds them untold.
set(ESCAPE_LEVELS_DIR "${CMAKE_SOURCE_DIR}/levels")
configure_file(${CMAKE_CURRENT_LIST_DIR}/settings.h.in ${CMAKE_BINARY_DIR}/generated/settings.h @ONLY)
