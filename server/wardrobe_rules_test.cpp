// The wardrobe's rules: what a new player owns, which clothes go on over
// which outfit, and the refusals that change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "server/test_server.h"

namespace lantern::server {
namespace {

const TestServer::Files kClothes = {
    {"content/ItemsData.json",
     "{\"pkey\":2019980}\n{\"pkey\":2019990}\n{\"pkey\":2011010}\n"
     "{\"pkey\":2020010,\"ClothesType\":1}\n{\"pkey\":2020030,\"ClothesType\":1}\n"
     "{\"pkey\":2020040,\"ClothesType\":2}\n{\"pkey\":2020070,\"ClothesType\":3}\n"},
};

std::vector<int64_t> Worn(TestServer& s) {
  auto p = s.Show("p")["player"];
  return {p["clothes1"].AsInt(), p["clothes2"].AsInt(), p["clothes3"].AsInt()};
}

TEST(WardrobeRulesTest, ANewPlayerOwnsThreeClothesAndWearsThePlainOutfit) {
  TestServer s(kClothes);
  s.CreatePlayer("p");
  std::vector<int64_t> owned;
  json::Value reply = Req(s, "getclothes");
  for (const auto& v : reply["items"].AsArray()) owned.push_back(v.AsInt());
  std::sort(owned.begin(), owned.end());
  EXPECT_EQ(owned, (std::vector<int64_t>{2020010, 2020030, 2020040}));
  EXPECT_EQ(Worn(s), (std::vector<int64_t>{2020010, 0, 0}));
}

TEST(WardrobeRulesTest, AHatGoesOnlyOverARealOutfitAndThePlainOneTakesItOff) {
  TestServer s(kClothes);
  s.CreatePlayer("p");
  // Over the plain outfit a hat is refused, and nothing changes.
  EXPECT_EQ(ReplyCode(Req(s, "wearclothes", {{"item_id", "2020040"}})), "409");
  EXPECT_EQ(Worn(s), (std::vector<int64_t>{2020010, 0, 0}));

  auto r = Req(s, "wearclothes", {{"item_id", "2020030"}});
  ASSERT_EQ(ReplyCode(r), "200");
  EXPECT_EQ(r["clothes_1"].AsInt(), 2020030);
  r = Req(s, "wearclothes", {{"item_id", "2020040"}});
  ASSERT_EQ(ReplyCode(r), "200");
  EXPECT_EQ(r["clothes_2"].AsInt(), 2020040);
  EXPECT_EQ(Worn(s), (std::vector<int64_t>{2020030, 2020040, 0}));

  r = Req(s, "wearclothes", {{"item_id", "2020010"}});
  ASSERT_EQ(ReplyCode(r), "200");
  EXPECT_EQ(Worn(s), (std::vector<int64_t>{2020010, 0, 0}));
}

TEST(WardrobeRulesTest, ClothesNotOwnedOrNotClothesAreRefused) {
  TestServer s(kClothes);
  s.CreatePlayer("p");
  const struct {
    const char* item;
    const char* code;
  } cases[] = {
      {"2020070", "422"},  // a back piece the player does not own
      {"2011010", "400"},  // a material, not clothing
      {"9999999", "400"},  // no such item
      {"abc", "400"},      // not a number
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplyCode(Req(s, "wearclothes", {{"item_id", c.item}})), c.code) << c.item;
  }
  EXPECT_EQ(Worn(s), (std::vector<int64_t>{2020010, 0, 0}));
}

}  // namespace
}  // namespace lantern::server
