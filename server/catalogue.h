// The protocol's vocabulary: every control word the client sends and the
// gateway (URL path) it is posted to.
#pragma once

#include <span>
#include <string_view>

namespace lantern::server {

struct CatalogueEntry {
  std::string_view ctrl;
  std::string_view gateway;
};

// All control words, in the order of the client's builders.
std::span<const CatalogueEntry> Catalogue();
// The entry of a control word, or nullptr when the word is unknown.
const CatalogueEntry* FindCtrl(std::string_view ctrl);

// The one request without the envelope: an empty POST answered with the
// operator's notices.
inline constexpr std::string_view kBulletinGateway = "getbulletin";

}  // namespace lantern::server
