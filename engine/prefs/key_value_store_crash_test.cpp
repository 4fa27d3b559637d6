// The store's durability under a simulated power failure: every write that
// returned true is still there afterwards. The same rounds run against a
// store that does not sync show that they can tell the difference.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "engine/prefs/crash_vfs_test_util.h"
#include "engine/prefs/key_value_store.h"
#include "engine/prefs/prefs_test_util.h"

namespace lantern::prefs {
namespace {

using lantern::testing::CrashVfs;

constexpr int kWrites = 60;

// Writes texts of mixed sizes (some span pages) under a few keys until the
// power fails at a random write, truncate or sync; then the disk is brought
// to what a power failure leaves and the store opened again, normally. The
// number of rounds in which a write that returned was lost or the store came
// back unreadable.
int RoundsThatLostAWrite(bool sync, int rounds) {
  CrashVfs& vfs = CrashVfs::Get();
  // How many operations a whole round takes, to fail somewhere inside it.
  uint64_t ops_per_round = 0;
  int lost_rounds = 0;
  for (int round = -1; round < rounds; ++round) {
    testing::TempFolder dir("crash");
    std::mt19937 rng(uint32_t(round + 1000 * sync));
    std::map<std::string, std::string> acked;    // the last value acknowledged per key
    std::map<std::string, std::string> unacked;  // the write the power failure cut
    {
      KeyValueStore store(dir.path(), "prefs.sqlite", {.vfs = CrashVfs::kName, .sync = sync});
      const uint64_t start = vfs.Ops();
      if (round >= 0) vfs.ArmAfter(1 + rng() % ops_per_round);
      for (int i = 0; i < kWrites; ++i) {
        std::string key = "key" + std::to_string(rng() % 12);
        std::string value(1 + rng() % 6000, char('a' + rng() % 26));
        if (store.SetString(key, value)) {
          acked[key] = value;
        } else {
          unacked[key] = value;
          break;
        }
      }
      if (round < 0) ops_per_round = vfs.Ops() - start;
    }  // closed with the power still off: nothing more reaches the disk
    vfs.Restore(rng());
    if (round < 0) continue;  // the measuring round
    KeyValueStore after(dir.path());
    bool lost = false;
    for (const auto& [key, value] : acked) {
      std::string got = after.GetString(key, "<missing>");
      auto cut = unacked.find(key);
      if (got != value && !(cut != unacked.end() && got == cut->second)) lost = true;
    }
    for (const auto& [name, bytes] : dir.Contents())
      if (name.find(".corrupt-") != std::string::npos) lost = true;  // set aside as unreadable
    if (lost) ++lost_rounds;
  }
  return lost_rounds;
}

TEST(KeyValueStoreCrash, EveryWriteThatReturnedSurvivesAPowerFailure) {
  EXPECT_EQ(RoundsThatLostAWrite(true, 40), 0);
}

TEST(KeyValueStoreCrash, TheSameRoundsCatchAStoreThatDoesNotSync) {
  EXPECT_GT(RoundsThatLostAWrite(false, 40), 0);
}

}  // namespace
}  // namespace lantern::prefs
