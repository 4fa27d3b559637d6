/*
 * Decodes reply bodies into typed records. Each decoder parses the body through Root, fills the
 * common fields with Head, then reads its own keys. Missing keys fall back to defaults, so callers
 * should test ok() before trusting the other fields.
 */
#include "game/net/packet_define.h"

#include "engine/json/value.h"

namespace PacketDefine {

namespace {
using lantern::json::Value;

Value Root(const std::string& body) {
  auto r = lantern::json::Parse(body);
  // A parse failure and valid JSON that is not an object, such as an array, both become an empty
  // Value, so decoders need no error path.
  return r.ok() && r.value->IsObject() ? *r.value : Value();
}
int Int(const Value& v, const char* key, int def = 0) {
  const Value& x = v[key];
  // Only a JSON number counts: "5" in quotes gives def, just as a missing key does.
  return x.IsNumber() ? int(x.AsInt()) : def;
}
void Head(const Value& v, BaseMsg& m) {
  // Accepts the code as a string or a number and stores text, since ok() compares with "200".
  if (v[("error_code")].IsString() || v["error_code"].IsNumber()) m.error_code = v["error_code"].AsString();
  if (v["error_msg"].IsString()) m.error_msg = v["error_msg"].AsString();
  m.rnd_code = Int(v, "rnd_code");
}
}  // namespace

BaseMsg ParseBaseMsg(const std::string& body) {
  BaseMsg m;
  Head(Root(body), m);
  return m;
}

FinishStage ParseFinishStage(const std::string& body) {
  FinishStage m;
  Value v = Root(body);
  Head(v, m);
  const Value& a = v["action_result"];
  // Positional: the order must match FinishItem's members.
  m.action_result = {Int(a, "item_01"), Int(a, "item_01_nums"), Int(a, "item_02"),
                     Int(a, "item_02_nums"), Int(a, "item_03"), Int(a, "item_03_nums")};
  return m;
}

DelAccount ParseDelAccount(const std::string& body) {
  DelAccount m;
  Value v = Root(body);
  Head(v, m);
  m.died_left_time = float(v["died_left_time"].AsDouble());
  return m;
}

AllStage ParseAllStage(const std::string& body) {
  AllStage m;
  Value v = Root(body);
  Head(v, m);
  for (auto& e : v["stages"].AsArray()) m.stages.push_back({Int(e, "stage_id"), Int(e, "status")});
  return m;
}

AllItem ParseAllItem(const std::string& body) {
  AllItem m;
  Value v = Root(body);
  Head(v, m);
  for (auto& e : v["items"].AsArray()) m.items.push_back({Int(e, "item_id"), Int(e, "nums")});
  return m;
}

LoginData ParseLoginData(const std::string& body) {
  LoginData m;
  Value v = Root(body);
  Head(v, m);
  m.available = Int(v, "available");
  // Defaults to -1, so a missing bonus can be told from a bonus of 0.
  m.daily_bonus = Int(v, "daily_bonus", -1);
  m.cat_level = Int(v, "cat_level", 1);
  m.gacha_status = Int(v, "gacha_status");
  m.energy_time_left = float(v["energy_time_left"].AsDouble());
  m.six_hour_bonus = float(v["six_hour_bonus"].AsDouble());
  m.greenpot_time_left = float(v["greenpot_time_left"].AsDouble());
  m.purplepot_time_left = float(v["purplepot_time_left"].AsDouble());
  m.treeladder_time_left = float(v["treeladder_time_left"].AsDouble());
  return m;
}

}  // namespace PacketDefine
