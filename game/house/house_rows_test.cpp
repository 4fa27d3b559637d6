// How a house-level row and a wardrobe row show against the house level,
// what is held and what the man wears.
#include <gtest/gtest.h>

#include "game/base/define.h"
#include "game/house/panel_clothes.h"
#include "game/house/panel_house_lv.h"

namespace {

TEST(HouseLvRowTest, OnlyTheNextLevelWithItsPriceInHandCanBeBought) {
  const int kCoin = Define::AssignItem::Coin, kChip = Define::AssignItem::MagicChip;
  const struct {
    int level, coin, item, houseLv, coins, chips;
    bool finished;
    int priceItem, price;
    bool buyable;
  } cases[] = {
      {8, 8000, 0, 8, 0, 0, true, kCoin, 8000, false},      // reached
      {9, 9000, 0, 8, 9000, 0, false, kCoin, 9000, true},   // next, enough coins
      {9, 9000, 0, 8, 8999, 0, false, kCoin, 9000, false},  // next, one coin short
      {10, 0, 50, 9, 100000, 49, false, kChip, 50, false},  // priced in chips, coins do not count
      {10, 0, 50, 9, 0, 50, false, kChip, 50, true},
      {11, 11000, 0, 8, 99999, 0, false, kCoin, 11000, false},  // beyond the next
  };
  for (const auto& c : cases) {
    auto v = G_HouseLv::ViewOf(c.level, c.coin, c.item, c.houseLv, c.coins, c.chips);
    EXPECT_EQ(v.finished, c.finished) << c.level;
    EXPECT_EQ(v.priceItem, c.priceItem) << c.level;
    EXPECT_EQ(v.price, c.price) << c.level;
    EXPECT_EQ(v.buyable, c.buyable) << c.level << " with " << c.coins << "/" << c.chips;
  }
}

TEST(ClothRowTest, TheWornItemHasNoButtonAndHatsWaitForARealOutfit) {
  const struct {
    int item, type, skin, head, back;
    bool shown, usable;
  } cases[] = {
      {2020010, 1, 2020010, 0, 0, false, true},              // the skin he wears
      {2020030, 1, 2020010, 0, 0, true, true},               // another skin: always usable
      {2020040, 2, 2020010, 0, 0, true, false},              // a hat over the plain outfit: grey
      {2020040, 2, 2020030, 0, 0, true, true},               // a hat over leather
      {2020040, 2, 2020030, 2020040, 0, false, true},        // the hat he wears
      {2020070, 3, 2020030, 2020040, 2020070, false, true},  // the back piece he wears
  };
  for (const auto& c : cases) {
    auto v = G_Cloth::ViewOf(c.item, c.type, true, c.skin, c.head, c.back);
    EXPECT_TRUE(v.known);
    EXPECT_EQ(v.shown, c.shown) << c.item << " over " << c.skin;
    EXPECT_EQ(v.usable, c.usable) << c.item << " over " << c.skin;
  }
  EXPECT_FALSE(G_Cloth::ViewOf(2029990, 0, false, 2020010, 0, 0).known);
}

}  // namespace
