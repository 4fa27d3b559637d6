// Deployment settings of the local game server that the client must agree with:
// the certification code every request carries, the protocol version, the
// default ports. The client's defaults are taken from this one header.
#pragma once

#include <cstddef>
#include <string_view>

namespace lantern::server {

// The certification code the client sends as "cert_code" (four decimal
// digits). The server accepts only this value unless --cert-code says
// otherwise.
inline constexpr std::string_view kDefaultCertCode = "5821";

// The protocol version ("svn") this server speaks; any other value gets the
// update demand.
inline constexpr std::string_view kProtocolVersion = "1.5";

// The reply code the client treats as "this client must be updated".
inline constexpr std::string_view kUpdateDemandCode = "Please update APP";

inline constexpr std::string_view kDefaultHost = "127.0.0.1";
inline constexpr int kDefaultPort = 3200;
inline constexpr int kDefaultPatchPort = 3201;

// A form larger than this is refused with a reply of its own; the HTTP layer
// accepts bodies up to kHttpBodyLimit so that such forms still get a JSON reply.
inline constexpr size_t kMaxFormBytes = 64 * 1024;
inline constexpr size_t kHttpBodyLimit = 1024 * 1024;

}  // namespace lantern::server
