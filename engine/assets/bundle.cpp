/*
 * Opens zip archives held in memory or mapped from disk and turns their entries into text, sprite,
 * atlas, template and skeleton assets. Opening first tries to describe the whole archive from its
 * central directory; if that fails, libzip takes over, and later reads follow whichever way the
 * bundle was opened. A load finds the entry, looks for a living asset in a weak cache, and
 * otherwise reads and decodes it with the bundle's mutex released in between. A separate registry
 * of weak pointers lists the open bundles, and a counter changes whenever that set does.
 */
#include "engine/assets/bundle.h"

#include <libdeflate.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/assets/png_codec.h"
#include "engine/assets/read_file.h"
#include "engine/json/record.h"
#include "engine/json/value.h"

namespace lantern {

namespace {

// Counts every change of the set of loaded bundles.
std::atomic<uint64_t> generation{0};

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
// Weak pointers, so being listed here does not keep a bundle open. Hold RegistryMutex while using
// the list.
std::vector<std::weak_ptr<Bundle>>& Registry() {
  static std::vector<std::weak_ptr<Bundle>> r;
  return r;
}

void Register(const std::shared_ptr<Bundle>& b) {
  std::lock_guard lock(RegistryMutex());
  auto& r = Registry();
  // Sweeps out bundles that have died since the last registration, so the list does not grow with
  // each open.
  r.erase(std::remove_if(r.begin(), r.end(), [](auto& w) { return w.expired(); }), r.end());
  r.push_back(b);
  ++generation;
}

std::string BaseName(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  // The length test must come first: for a shorter string the subtraction would wrap and substr
  // would throw.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string_view StripRoot(std::string_view name) {
  if (name.substr(0, kBundleAssetRoot.size()) == kBundleAssetRoot) {
    name.remove_prefix(kBundleAssetRoot.size());
  }
  return name;
}

// The sprite name of an entry: its file name without ".png".
std::string StemOf(std::string_view entry, std::string_view ext) {
  auto slash = entry.find_last_of('/');
  std::string_view file = slash == std::string_view::npos ? entry : entry.substr(slash + 1);
  if (EndsWith(file, ext)) file.remove_suffix(ext.size());
  return std::string(file);
}

// Cuts one rect out of a picture; nothing when the rect leaves the picture.
std::optional<RgbaImage> Crop(const RgbaImage& src, int64_t x, int64_t y, int64_t w, int64_t h) {
  // A rect may touch the edge: in a picture 64 wide, x 48 with w 16 passes and w 17 does not.
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > src.width || y + h > src.height) {
    return std::nullopt;
  }
  RgbaImage out;
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.rgba.resize(static_cast<size_t>(w * h * 4));
  for (int64_t row = 0; row < h; ++row) {
    const uint8_t* from = &src.rgba[static_cast<size_t>(((y + row) * src.width + x) * 4)];
    std::copy(from, from + w * 4, &out.rgba[static_cast<size_t>(row * w * 4)]);
  }
  return out;
}

uint32_t Le16(const char* p) {
  // Goes through unsigned bytes, so neither the host's byte order nor the alignment of p matters,
  // and a byte above 0x7F is not sign-extended.
  auto b = reinterpret_cast<const unsigned char*>(p);
  return uint32_t(b[0]) | uint32_t(b[1]) << 8;
}
uint32_t Le32(const char* p) {
  auto b = reinterpret_cast<const unsigned char*>(p);
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Whether `length` bytes of extra fields are whole records (an id and a
// length of two bytes each, then that many bytes), as libzip requires.
bool ExtraFieldsWellFormed(const char* p, size_t length) {
  // A record that claims too much carries `at` past the end, and one to three stray bytes leave it
  // short; both fail the comparison. With 9 bytes, a record of length 5 ends at 4 + 5 = 9 and
  // passes, length 6 ends at 10 and fails.
  size_t at = 0;
  while (at + 4 <= length) at += 4 + Le16(p + at + 2);
  return at == length;
}

// Reads the archive's central directory: every entry by index, with where
// its data lies when it is stored or deflated, not encrypted, not zip64 and
// its local header agrees (otherwise its offset stays npos). `whole` tells
// whether the bundle can be read from the directory alone: every entry so
// readable, the directory and its end record consistent (one disk, no gap,
// the comment the last bytes) and every name UTF-8 as flagged or plain ASCII.
// Anything else is left to libzip.
std::vector<Bundle::Span> ReadDirectory(std::string_view zip, bool& whole) {
  constexpr size_t kEnd = 22, kCentral = 46, kLocal = 30;
  whole = false;
  std::vector<Bundle::Span> spans;
  if (zip.size() < kEnd) return spans;
  // The end record is the last one with its signature (a comment may follow).
  size_t end = std::string_view::npos;
  // The comment's length is a 16-bit field, so the end record starts at most 22 + 65535 bytes
  // before the end of the archive.
  size_t lowest = zip.size() > kEnd + 0xFFFF ? zip.size() - kEnd - 0xFFFF : 0;
  // The decrement happens in the condition, so the first place tried is size - 22 and the last is
  // `lowest` itself, even when that is 0.
  for (size_t at = zip.size() - kEnd + 1; at-- > lowest;) {
    if (Le32(zip.data() + at) == 0x06054b50) {
      end = at;
      break;
    }
  }
  if (end == std::string_view::npos) return spans;
  const char* e = zip.data() + end;
  size_t count = Le16(e + 10), dirSize = Le32(e + 12), dirAt = Le32(e + 16);
  // The all-ones values say that the real numbers are in a zip64 record. dirAt is compared with
  // end before the subtraction, which would otherwise wrap.
  if (count == 0xFFFF || dirAt == 0xFFFFFFFF || dirAt > end || dirSize > end - dirAt) return spans;
  bool consistent = Le16(e + 4) == 0 && Le16(e + 6) == 0 && Le16(e + 8) == count && dirAt + dirSize == end &&
                    end + kEnd + Le16(e + 20) == zip.size();
  spans.resize(count);
  size_t at = dirAt;
  size_t readable = 0;
  for (size_t i = 0; i < count; ++i) {
    // `at` does not pass end, because a record's full length is checked before stepping over it;
    // that keeps end - at from wrapping. A broken record drops the whole list, since later indexes
    // could no longer be matched to entries.
    if (end - at < kCentral || Le32(zip.data() + at) != 0x02014b50) return {};
    const char* c = zip.data() + at;
    uint32_t flags = Le16(c + 8), method = Le16(c + 10), crc = Le32(c + 16);
    size_t packed = Le32(c + 20), size = Le32(c + 24), nameLen = Le16(c + 28);
    size_t recordLen = kCentral + nameLen + Le16(c + 30) + Le16(c + 32);
    size_t local = Le32(c + 42);
    if (end - at < recordLen) return {};
    Bundle::Span& span = spans[i];
    span.name = std::string_view(c + kCentral, nameLen);
    // Steps on before the checks below, so an entry skipped by `continue` keeps its name and slot
    // and the next record is still found.
    at += recordLen;
    // Bits 0 and 6: encrypted. Sizes of 0xFFFFFFFF are in a zip64 record.
    if ((method != 0 && method != 8) || (flags & 0x41) || (method == 0 && packed != size) ||
        size == 0xFFFFFFFF || packed == 0xFFFFFFFF || local == 0xFFFFFFFF || Le16(c + 34) != 0)
      continue;
    // A local header must lie wholly before the directory. The order of the tests keeps dirAt -
    // local from wrapping.
    if (local > dirAt || dirAt - local < kLocal || Le32(zip.data() + local) != 0x04034b50) continue;
    const char* l = zip.data() + local;
    // The local header agrees with the directory as libzip requires: the
    // same method, time and name, and needs no newer reader.
    if (Le16(l + 8) != method || Le32(l + 10) != Le32(c + 12) || Le16(l + 4) > Le16(c + 6) ||
        Le16(l + 26) != nameLen || dirAt - local - kLocal < nameLen ||
        std::string_view(l + kLocal, nameLen) != span.name)
      continue;
    size_t localExtra = Le16(l + 28);
    if (dirAt - local - kLocal - nameLen < localExtra ||
        !ExtraFieldsWellFormed(l + kLocal + nameLen, localExtra) ||
        !ExtraFieldsWellFormed(c + kCentral + nameLen, Le16(c + 30)))
      continue;
    // The local header repeats the checksum and sizes, or leaves them all 0
    // for a data descriptor (its bit 3) after the data.
    bool sameSizes = Le32(l + 14) == crc && Le32(l + 18) == packed && Le32(l + 22) == size;
    bool deferred = (Le16(l + 6) & 8) && Le32(l + 14) == 0 && Le32(l + 18) == 0 && Le32(l + 22) == 0;
    if (!sameSizes && !deferred) continue;
    // Uses the local header's extra length, which may differ from the directory's. A header at 0
    // with a 10-byte name and no extra fields puts the data at 30 + 10 = 40.
    size_t data = local + kLocal + nameLen + localExtra;
    if (data > dirAt || dirAt - data < packed) continue;
    if (span.name.find('\0') != std::string_view::npos) continue;
    bool ascii = std::all_of(span.name.begin(), span.name.end(), [](char ch) { return (ch & 0x80) == 0; });
    // Bit 11 (0x800) marks a UTF-8 name. Other non-ASCII names are left to libzip, which converts
    // them from the old code page.
    if (!ascii && !((flags & 0x800) && json::IsUtf8(span.name))) continue;
    span.offset = data;
    span.packed = packed;
    span.size = size;
    span.crc = crc;
    span.method = method;
    ++readable;
  }
  // One entry that failed a check is enough to send the whole archive to libzip: 9 readable out of
  // 10 gives false.
  whole = consistent && at == end && readable == count;
  return spans;
}

}  // namespace

const char* AssetExtension(AssetKind kind) {
  switch (kind) {
    // Text has no single extension; EntryFor tries several endings for it.
    case AssetKind::Text: return "";
    case AssetKind::Sprite: return ".png";
    case AssetKind::Atlas: return ".atlas";
    case AssetKind::Template: return ".prefab";
    case AssetKind::Skeleton: return ".skel";
  }
  return "";
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

Bundle::Bundle(std::string name, std::string bytes) : name_(std::move(name)) {
  auto held = std::make_shared<const std::string>(std::move(bytes));
  // The view is taken once the string is in its final place on the heap. Moving the shared pointer
  // afterwards leaves the characters where they are, while a view of `bytes` taken before its move
  // could dangle.
  data_ = *held;
  bytes_ = std::move(held);
}

Bundle::Bundle(std::string name, FileBytes file) : name_(std::move(name)) {
  auto held = std::make_shared<const FileBytes>(std::move(file));
  data_ = held->view();
  bytes_ = std::move(held);
}

Bundle::~Bundle() {
  if (archive_) zip_discard(archive_);
  // After Unload, or when opening failed, loaded_ is false, so the counter does not move twice for
  // one bundle or at all for one that was not registered.
  if (loaded_) ++generation;
}

uint64_t Bundle::Generation() {
  return generation.load();
}

BundleOpenResult Bundle::Open(const std::string& path) {
  auto file = MapFileBytes(path);
  if (!file) return {nullptr, "cannot open bundle file " + path};
  return OpenHeld(std::shared_ptr<Bundle>(new Bundle(BaseName(path), std::move(*file))));
}

BundleOpenResult Bundle::OpenMemory(std::string name, std::string bytes, bool libzipOnly) {
  return OpenHeld(std::shared_ptr<Bundle>(new Bundle(std::move(name), std::move(bytes))), libzipOnly);
}

BundleOpenResult Bundle::OpenHeld(std::shared_ptr<Bundle> b, bool libzipOnly) {
  bool whole = false;
  b->spans_ = ReadDirectory(b->data_, whole);
  if (whole && !libzipOnly) {
    // Read from the directory alone: opening costs no allocation per entry
    // and no time conversion of each entry's date, which libzip makes.
    for (size_t i = 0; i < b->spans_.size(); ++i) {
      std::string_view entry = b->spans_[i].name;
      if (entry.empty() || entry.back() == '/') continue;  // folders
      // The first entry of a name wins and a duplicate is left out of both containers, so order_
      // holds distinct names in archive order.
      if (b->entries_.emplace(entry, i).second) b->order_.emplace_back(entry);
    }
    // Must be set before Register publishes the bundle, or LoadedBundles on another thread could
    // pass over it.
    b->loaded_ = true;
    Register(b);
    return {std::move(b), {}};
  }
  zip_error_t zerr;
  zip_error_init(&zerr);
  // The 0 tells libzip not to free the buffer. It reads straight from our bytes, so bytes_ must
  // outlive archive_.
  zip_source_t* src = zip_source_buffer_create(b->data_.data(), b->data_.size(), 0, &zerr);
  if (!src) {
    // The message is copied first because zip_error_fini may free the text it points to.
    std::string msg = zip_error_strerror(&zerr);
    zip_error_fini(&zerr);
    return {nullptr, "bundle " + b->name_ + ": " + msg};
  }
  b->archive_ = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
  if (!b->archive_) {
    std::string msg = zip_error_strerror(&zerr);
    zip_error_fini(&zerr);
    // libzip takes over the source only when the open succeeds; after a failure it is still ours
    // to free.
    zip_source_free(src);
    return {nullptr, "bundle " + b->name_ + " is not a valid archive: " + msg};
  }
  zip_error_fini(&zerr);
  zip_int64_t n = zip_get_num_entries(b->archive_, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* nm = zip_get_name(b->archive_, static_cast<zip_uint64_t>(i), 0);
    if (!nm) continue;
    std::string entry(nm);
    if (entry.empty() || entry.back() == '/') continue;  // folders
    if (b->entries_.emplace(entry, static_cast<size_t>(i)).second) b->order_.push_back(entry);
  }
  // Spans are looked up by libzip's index. If the two counts differ, an index could mean another
  // entry, so the spans are dropped and reads go through libzip.
  if (b->spans_.size() != static_cast<size_t>(n)) b->spans_.clear();
  b->loaded_ = true;
  Register(b);
  return {std::move(b), {}};
}

std::shared_ptr<AsyncResult<BundleOpenResult>> Bundle::OpenAsync(const std::string& path) {
  // Captures a copy of the path, because the worker may still run after the caller's string is
  // gone.
  return AsyncResult<BundleOpenResult>::Start([path] { return Open(path); });
}

bool Bundle::ReadsThroughLibzip() const {
  // Turns false after Unload too, which clears archive_.
  std::lock_guard lock(mu_);
  return archive_ != nullptr;
}

bool Bundle::IsLoaded() const {
  std::lock_guard lock(mu_);
  return loaded_;
}

std::vector<std::string> Bundle::AssetNames() const {
  std::lock_guard lock(mu_);
  std::vector<std::string> out;
  // An unloaded bundle gives an empty list. Entries outside the asset root are left out, and the
  // root is cut from the names returned.
  if (!loaded_) return out;
  for (auto& e : order_) {
    if (std::string_view(e).substr(0, kBundleAssetRoot.size()) == kBundleAssetRoot) {
      out.push_back(e.substr(kBundleAssetRoot.size()));
    }
  }
  return out;
}

// Takes no lock; callers hold mu_. Returns the full entry name, or an empty string when nothing
// matches.
std::string Bundle::EntryFor(std::string_view name, AssetKind kind) const {
  std::string base = std::string(kBundleAssetRoot) + std::string(StripRoot(name));
  std::vector<std::string> candidates;
  std::string_view ext = AssetExtension(kind);
  if (kind == AssetKind::Text) {
    // The exact name comes first, so "list.json" finds itself, while "list" falls through to
    // "list.json" and then "list.txt".
    candidates = {base, base + ".json", base + ".txt"};
  } else if (EndsWith(base, ext)) {
    candidates = {base};
  } else {
    candidates = {base + std::string(ext)};
  }
  for (auto& c : candidates) {
    if (entries_.count(c)) return c;
  }
  // Not at that path: any entry of the kind whose own file name matches, so
  // content may sort pictures into sub-folders.
  if (kind != AssetKind::Text && name.find('/') == std::string_view::npos) {
    for (auto& e : order_) {
      if (EndsWith(e, ext) && StemOf(e, ext) == name) return e;
    }
  }
  return {};
}

bool Bundle::Contains(std::string_view name, AssetKind kind) const {
  std::lock_guard lock(mu_);
  return loaded_ && !EntryFor(name, kind).empty();
}

std::string_view Bundle::StoredBytes(size_t index, const zip_stat_t& st) const {
  if (index >= spans_.size()) return {};
  const Span& span = spans_[index];
  constexpr zip_uint64_t kNeed = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC |
                                 ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
  // A view is given only when our own reading of the directory and libzip's agree on size,
  // checksum, method and name. An empty view makes ReadEntry fall back to zip_fread.
  if (span.offset == std::string_view::npos || span.method != 0 || (st.valid & kNeed) != kNeed) return {};
  if (st.comp_method != ZIP_CM_STORE || st.encryption_method != ZIP_EM_NONE || st.size != span.size ||
      st.comp_size != span.size || st.crc != span.crc || span.name != st.name)
    return {};
  return CheckedInPlace(span);
}

std::string_view Bundle::CheckedInPlace(const Span& span) const {
  std::string_view bytes = data_.substr(span.offset, span.size);
#ifdef MADV_POPULATE_READ
  // Maps the entry's pages in one call instead of one fault per few pages.
  if (bytes.size() >= (size_t(1) << 20)) {
    static const auto pageMask = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE)) - 1;
    // madvise needs a page-aligned start, so the address is rounded down and the length grows by
    // the same amount: with 4096-byte pages, 0x12345 becomes 0x12000 and 0x345 bytes are added.
    // The result is ignored because this is a speed-up; pages not mapped here are faulted in on
    // access.
    auto page = reinterpret_cast<uintptr_t>(bytes.data()) & ~pageMask;
    ::madvise(reinterpret_cast<void*>(page), reinterpret_cast<uintptr_t>(bytes.data()) + bytes.size() - page,
              MADV_POPULATE_READ);
  }
#endif
  // The check libzip makes at the end of a read, made here over the bytes
  // where they lie.
  if (libdeflate_crc32(0, bytes.data(), bytes.size()) != span.crc) return {};
  return bytes;
}

// Called with mu_ held and archive_ null, which means that every span passed ReadDirectory and has
// an offset. A stored entry fills `inPlace` when given and leaves `out` alone; a deflated one goes
// to `out` and leaves the holder empty.
bool Bundle::ReadFromDirectory(size_t index, std::string& out, InPlace* inPlace) {
  const Span& span = spans_[index];
  // Tested before the buffer is sized, since the size is the archive's own claim.
  if (span.size > kMaxBundleEntryBytes) return false;
  if (span.method == 0) {
    std::string_view bytes = span.size == 0 ? std::string_view() : CheckedInPlace(span);
    // The CRC-32 of no bytes is 0, so an empty entry must carry that value.
    if (span.size == 0 ? span.crc != 0 : bytes.empty()) return false;
    if (inPlace) {
      inPlace->bytes = bytes;
      // Shares ownership of the archive's bytes, so the view outlives an Unload.
      inPlace->holder = bytes_;
    } else {
      out.assign(bytes);
    }
    return true;
  }
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  if (!inflater) return false;
  out.assign(span.size, '\0');
  // Without a length out, the data must inflate to exactly the size given.
  bool ok = libdeflate_deflate_decompress(inflater.get(), data_.data() + span.offset, span.packed, out.data(),
                                          out.size(), nullptr) == LIBDEFLATE_SUCCESS &&
            libdeflate_crc32(0, out.data(), out.size()) == span.crc;
  if (!ok) out.clear();
  return ok;
}

bool Bundle::ReadEntry(const std::string& entry, std::string& out, InPlace* inPlace) {
  // Held for the whole read, so Unload cannot release the archive or its bytes halfway, and two
  // threads do not use one zip handle at once.
  std::lock_guard lock(mu_);
  if (!loaded_) return false;
  auto it = entries_.find(entry);
  if (it == entries_.end()) return false;
  if (!archive_) return ReadFromDirectory(it->second, out, inPlace);
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive_, it->second, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return false;
  if (st.size > kMaxBundleEntryBytes) return false;
  if (inPlace) {
    inPlace->bytes = StoredBytes(it->second, st);
    // When no view came back, the holder stays empty and the entry is read into `out` below;
    // Decode tells the two cases apart by the holder.
    if (!inPlace->bytes.empty() || st.size == 0) {
      inPlace->holder = bytes_;
      return true;
    }
  }
  zip_file_t* f = zip_fopen_index(archive_, it->second, 0);
  if (!f) return false;
  out.assign(static_cast<size_t>(st.size), '\0');
  size_t got = 0;
  // zip_fread may return fewer bytes than asked for. An error or early end leaves `got` short,
  // which fails the test after the loop.
  while (got < out.size()) {
    zip_int64_t r = zip_fread(f, out.data() + got, out.size() - got);
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  // A last read checks the CRC at the end of the entry.
  char extra;
  bool ok = got == out.size() && zip_fread(f, &extra, 1) == 0;
  zip_fclose(f);
  return ok;
}

std::shared_ptr<Asset> Bundle::Decode(const std::string& entry, std::string_view name, AssetKind kind) {
  std::string bytes;
  // Text of a stored entry is taken where it lies in the archive's bytes,
  // which the asset then keeps alive.
  const bool text = kind == AssetKind::Text || kind == AssetKind::Template || kind == AssetKind::Skeleton;
  InPlace inPlace;
  // Takes mu_ itself, so Decode is called without it.
  if (!ReadEntry(entry, bytes, text ? &inPlace : nullptr)) return nullptr;
  std::string_view ext = AssetExtension(kind);
  // Text keeps the path it was asked for, other kinds the bare file name: text "ui/list" stays
  // "ui/list", sprite "ui/gem" becomes "gem".
  std::string own = kind == AssetKind::Text ? std::string(StripRoot(name)) : StemOf(entry, ext);
  // The argument is a null pointer that carries a type and is not dereferenced.
  auto makeText = [&](auto* type) -> std::shared_ptr<Asset> {
    using T = std::remove_pointer_t<decltype(type)>;
    if (inPlace.holder) return std::make_shared<T>(own, inPlace.bytes, std::move(inPlace.holder));
    return std::make_shared<T>(own, std::move(bytes));
  };
  switch (kind) {
    case AssetKind::Text: return makeText(static_cast<TextAsset*>(nullptr));
    case AssetKind::Template: return makeText(static_cast<TemplateAsset*>(nullptr));
    case AssetKind::Skeleton: return makeText(static_cast<SkeletonAsset*>(nullptr));
    case AssetKind::Sprite: {
      auto img = DecodePng(bytes);
      if (!img) return nullptr;
      return std::make_shared<Sprite>(own, std::move(*img));
    }
    case AssetKind::Atlas: {
      auto doc = json::Parse(bytes);
      if (!doc.ok() || !doc.value->IsObject()) return nullptr;
      const json::Value& d = *doc.value;
      // By default the picture lies beside the atlas under the same name: "ui/gems.atlas" uses
      // "ui/gems.png". An "image" string replaces the file name, still relative to the atlas's
      // folder.
      std::string picture = entry.substr(0, entry.size() - ext.size()) + ".png";
      if (auto* img = d.Find("image"); img && img->IsString()) {
        auto slash = entry.find_last_of('/');
        // With no slash in the entry, npos + 1 wraps to 0 and the folder part is empty.
        picture = entry.substr(0, slash + 1) + img->AsString();
      }
      std::string png;
      if (!ReadEntry(picture, png)) return nullptr;
      auto sheet = DecodePng(png);
      if (!sheet) return nullptr;
      std::map<std::string, std::shared_ptr<Sprite>> sprites;
      for (auto& s : d["sprites"].AsArray()) {
        std::string sname = s["name"].AsString();
        // The fallbacks -1 and 0 are values that Crop refuses. Each sprite gets its own copy of
        // its pixels, so the sheet can go when decoding ends.
        auto cut = Crop(*sheet, s["x"].AsInt(-1), s["y"].AsInt(-1), s["w"].AsInt(0), s["h"].AsInt(0));
        if (sname.empty() || !cut) return nullptr;  // a broken atlas is no atlas
        sprites.emplace(sname, std::make_shared<Sprite>(sname, std::move(*cut)));
      }
      return std::make_shared<SpriteAtlas>(own, std::move(sprites));
    }
  }
  return nullptr;
}

std::shared_ptr<Asset> Bundle::Load(std::string_view name, AssetKind kind) {
  std::string entry;
  {
    std::lock_guard lock(mu_);
    if (!loaded_) return nullptr;
    entry = EntryFor(name, kind);
    if (entry.empty()) return nullptr;
    auto it = cache_.find(entry);
    if (it != cache_.end()) {
      // The cache holds weak pointers, so an asset nobody keeps, or one that was destroyed, is
      // decoded again.
      if (auto live = it->second.lock(); live && live->alive()) return live;
    }
  }
  auto asset = Decode(entry, name, kind);
  if (!asset) return nullptr;
  std::lock_guard lock(mu_);
  if (!loaded_) return nullptr;  // unloaded while decoding
  auto& slot = cache_[entry];
  // The lock was released during decoding, so another thread may have stored the asset meanwhile.
  // Returning that one keeps a single living copy, and ours is dropped.
  if (auto live = slot.lock(); live && live->alive()) return live;  // another thread won
  slot = asset;
  taken_.push_back(asset);
  if (auto* atlas = dynamic_cast<SpriteAtlas*>(asset.get())) {
    // The atlas's sprites can be held without the atlas, so they are listed separately for Unload
    // to destroy.
    for (auto& [n, s] : atlas->sprites()) taken_.push_back(s);
  }
  return asset;
}

std::shared_ptr<TextAsset> Bundle::LoadText(std::string_view name) {
  return std::static_pointer_cast<TextAsset>(Load(name, AssetKind::Text));
}
std::shared_ptr<Sprite> Bundle::LoadSprite(std::string_view name) {
  return std::static_pointer_cast<Sprite>(Load(name, AssetKind::Sprite));
}
std::shared_ptr<SpriteAtlas> Bundle::LoadAtlas(std::string_view name) {
  return std::static_pointer_cast<SpriteAtlas>(Load(name, AssetKind::Atlas));
}
std::shared_ptr<TemplateAsset> Bundle::LoadTemplate(std::string_view name) {
  return std::static_pointer_cast<TemplateAsset>(Load(name, AssetKind::Template));
}
std::shared_ptr<SkeletonAsset> Bundle::LoadSkeleton(std::string_view name) {
  return std::static_pointer_cast<SkeletonAsset>(Load(name, AssetKind::Skeleton));
}

std::vector<std::shared_ptr<Sprite>> Bundle::LoadAllSprites() {
  std::vector<std::string> pngs;
  {
    // The names are copied under the lock, which is released before LoadSprite takes it again.
    // Pictures that fail to load are skipped, so the result may be shorter than the list.
    std::lock_guard lock(mu_);
    if (!loaded_) return {};
    for (auto& e : order_) {
      if (std::string_view(e).substr(0, kBundleAssetRoot.size()) == kBundleAssetRoot && EndsWith(e, ".png")) {
        pngs.push_back(e.substr(kBundleAssetRoot.size()));
      }
    }
  }
  std::vector<std::shared_ptr<Sprite>> out;
  for (auto& n : pngs) {
    if (auto s = LoadSprite(n)) out.push_back(std::move(s));
  }
  return out;
}

std::shared_ptr<AsyncResult<std::shared_ptr<Asset>>> Bundle::LoadAsync(std::string_view name,
                                                                       AssetKind kind) {
  // The worker's copy keeps the bundle alive until the load ends. The name is copied as well,
  // since a view may not outlive the call.
  auto self = shared_from_this();
  return AsyncResult<std::shared_ptr<Asset>>::Start(
      [self, n = std::string(name), kind] { return self->Load(n, kind); });
}

void Bundle::Unload(bool unloadObjects) {
  std::lock_guard lock(mu_);
  if (!loaded_) return;
  // The archive goes before the bytes it reads from. Text taken in place holds its own share of
  // those bytes, so they stay in memory until such assets are gone.
  if (archive_) zip_discard(archive_);
  archive_ = nullptr;
  loaded_ = false;
  entries_.clear();
  order_.clear();
  spans_.clear();
  bytes_.reset();
  data_ = {};
  // Without this flag, assets already handed out are left as they are; the bundle merely forgets
  // them.
  if (unloadObjects) {
    for (auto& w : taken_) {
      if (auto a = w.lock()) a->Destroy();
    }
  }
  taken_.clear();
  cache_.clear();
  ++generation;
}

std::vector<std::shared_ptr<Bundle>> Bundle::LoadedBundles() {
  std::vector<std::shared_ptr<Bundle>> out;
  std::lock_guard lock(RegistryMutex());
  for (auto& w : Registry()) {
    // Takes a bundle's mutex inside the registry's. Code holding mu_ must therefore not call this
    // or Register, or two threads could deadlock.
    if (auto b = w.lock(); b && b->IsLoaded()) out.push_back(std::move(b));
  }
  return out;
}

void Bundle::UnloadAll(bool unloadObjects) {
  // Works on a list of strong pointers, with the registry lock already released. A bundle opened
  // after the list was made stays loaded.
  for (auto& b : LoadedBundles()) b->Unload(unloadObjects);
}

}  // namespace lantern
