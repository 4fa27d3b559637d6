// The wardrobe: one row per clothing item the player owns (G_Cloth, copied
// from the template "G_Cloth"), each with its icon, name and a wear button.
// Wearing goes through the server; the man is dressed again at once. The
// panel lives in the main scene and closes by hiding.
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/math.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/ui_popup.h"

class G_Cloth : public lantern::Component {
 public:
  lantern::Ref<lantern::Image> imgIcon;
  lantern::Ref<lantern::Text> textName, textWear;
  lantern::Ref<lantern::Button> btnWear;
  // The mark on the row of what the man wears now, where its button would be.
  lantern::Ref<lantern::Object> objWorn;
  int iItemID = 0;
  lantern::Color colorWearText = lantern::Color::White();
  std::function<void(int)> onClickCallBack;

  // How the wear button shows for an item against what the man wears.
  struct View {
    bool known = false;   // the item has a row in the item sheet
    bool shown = false;   // not worn in its slot
    bool usable = false;  // a skin, or the man wears something other than the plain outfit
  };
  static View ViewOf(int itemid, int clothesType, bool known, int skin, int head, int back);

  void SetData(int itemid, std::function<void(int)> callback);
  // False (and the row hidden) when the item has no sheet row.
  bool Refresh();
  void OnClickChange();
};

class PanelClothes : public UIPopup {
 public:
  lantern::Ref<lantern::Object> transContent;
  float rowHeight = 170;
  std::vector<G_Cloth*> listClothes;

  void OnClickClothes();
  void Refresh() override;
  void ReceiveGetClothes(const std::string& body);
  void RefreshContent(const std::vector<int>& items);
  void SendWearClothes(int itemid);
  void ReceiveWearClothes(const std::string& body);

 private:
  bool CreateClothes(size_t count);
  void Layout();
};
