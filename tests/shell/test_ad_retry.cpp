// Failed ad loads are tried again after a back-off that doubles up to a minute.
#include "shell_fixture.h"

namespace escape::test {
namespace {

struct Kind {
  const char* name;
  AdType type;
  const char* load;  // the client call that a retry ends with
};
const Kind kKinds[] = {{"banner", AdType::Banner, "loadBanner"},
                       {"interstitial", AdType::Interstitial, "loadInterstitial"},
                       {"rewarded", AdType::Rewarded, "loadRewarded"}};

void PrintTo(const Kind& k, std::ostream* os) {
  *os << k.name;
}

class AdRetryTest : public ShellTest, public testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    start(/*android=*/true);
    toLevelSelect();
  }
  int loads() const { return ads.count(GetParam().load); }
  void event(AdEvent e) { ads.onEvent(GetParam().type, e); }
  /// Fails a load and checks that the retry comes exactly `ms` later, not before.
  void failAndExpectRetryAfter(double ms) {
    int before = loads();
    event(AdEvent::FailedToLoad);
    stage->advance(ms - 1);
    ASSERT_EQ(loads(), before) << "retried before " << ms << " ms";
    stage->advance(1);
    ASSERT_EQ(loads(), before + 1) << "not retried at " << ms << " ms";
  }
};

TEST_P(AdRetryTest, test_the_wait_doubles_to_a_minute_and_a_load_starts_it_again) {
  for (double ms : {1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000})
    failAndExpectRetryAfter(ms);
  event(AdEvent::Loaded);
  failAndExpectRetryAfter(1000);
  failAndExpectRetryAfter(2000);
}

TEST_P(AdRetryTest, test_a_retry_overtaken_by_another_load_is_dropped) {
  failAndExpectRetryAfter(1000);
  event(AdEvent::FailedToLoad);
  stage->advance(1000);
  // Another load of this kind is asked for meanwhile (a closed ad loads the next one; the banner
  // is loaded anew as after the exit dialog); the waiting retry then stays away.
  if (GetParam().type == AdType::Banner)
    shell->banner_new();
  else
    event(AdEvent::Closed);
  int before = loads();
  stage->advance(5000);
  EXPECT_EQ(loads(), before);
}

INSTANTIATE_TEST_SUITE_P(Shell, AdRetryTest, testing::ValuesIn(kKinds),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace escape::test
