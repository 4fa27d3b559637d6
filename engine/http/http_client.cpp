#include "engine/http/http_client.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/log/log.h"

namespace lantern::http {

std::string_view ResultName(Result r) {
  switch (r) {
    case Result::InProgress: return "InProgress";
    case Result::Success: return "Success";
    case Result::ProtocolError: return "ProtocolError";
    case Result::ConnectionError: return "ConnectionError";
    case Result::DataProcessingError: return "DataProcessingError";
  }
  return "InProgress";
}

std::string TooLargeText(uint64_t limit) {
  std::string size =
      limit % (1 << 20) == 0 ? std::to_string(limit >> 20) + " MiB" : std::to_string(limit) + " bytes";
  return "The reply is larger than the limit of " + size;
}

void HttpExchange::Abort() {
  if (done_) return;
  aborted_ = true;
  Finish(Result::ConnectionError, "Request aborted");
}

void HttpExchange::Finish(Result r, std::string error) {
  done_ = true;
  result_ = r;
  error_ = std::move(error);
  if (r == Result::Success) progress_ = 1;
}

namespace {

bool HasOwner(const std::weak_ptr<void>& w) {
  std::weak_ptr<void> empty;
  return w.owner_before(empty) || empty.owner_before(w);
}

bool IsLoopbackHost(const std::string& url) {
  CURLU* u = curl_url();
  if (!u) return false;
  bool loopback = false;
  char* host = nullptr;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
    std::string h(host);
    for (char& c : h) c = char(std::tolower(static_cast<unsigned char>(c)));
    loopback = h == "localhost" || h.rfind("127.", 0) == 0 || h == "[::1]" || h == "::1";
  }
  curl_free(host);
  curl_url_cleanup(u);
  return loopback;
}

// Failures of the transfer itself that mean the answer could not be taken
// in; every other failure means no (complete) answer arrived.
bool IsDataProcessing(CURLcode code) {
  switch (code) {
    case CURLE_WRITE_ERROR:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_READ_ERROR: return true;
    default: return false;
  }
}

std::string TrimLine(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

// One transfer in flight: the curl handle and everything it points into.
struct Transfer {
  CURL* easy = nullptr;
  ExchangePtr ex;
  curl_slist* headers = nullptr;
  std::string body;  // POST body; curl reads it in place
  std::string status_line;
  char error_buf[CURL_ERROR_SIZE] = {};
  std::weak_ptr<void> owner;
  bool has_owner = false;
  Callback on_done;
  // Download to file.
  FILE* file = nullptr;
  // The file's write buffer: the body goes to disk in whole blocks of 2 MB,
  // which the system's file cache keeps as large pages, so that a bundle
  // mapped later maps without a fault per page.
  static constexpr size_t kFileBlock = size_t(2) << 20;
  std::unique_ptr<char[]> file_buffer;
  std::string temp_path;
  std::string final_path;
  int write_errno = 0;  // set when writing the file failed
  uint64_t max_bytes = 0;
  uint64_t received = 0;
  bool too_large = false;  // the body went past max_bytes

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
    DropFile();
  }
  void DropFile() {
    if (file) {
      std::fclose(file);
      file = nullptr;
    }
    if (!temp_path.empty()) {
      ::unlink(temp_path.c_str());
      temp_path.clear();
    }
  }

  static size_t OnBody(char* data, size_t size, size_t n, void* p) {
    auto* t = static_cast<Transfer*>(p);
    size_t len = size * n;
    if (t->ex->done_) return CURL_WRITEFUNC_ERROR;  // aborted meanwhile
    // Checked before anything is kept: a reply without a length (chunked)
    // may run on without end.
    if (len > t->max_bytes - t->received) {
      t->too_large = true;
      return CURL_WRITEFUNC_ERROR;
    }
    t->received += len;
    if (t->file) {
      if (std::fwrite(data, 1, len, t->file) != len) {
        t->write_errno = errno ? errno : EIO;
        return CURL_WRITEFUNC_ERROR;
      }
    } else {
      t->ex->body_.append(data, len);
    }
    return len;
  }
  static size_t OnHeader(char* data, size_t size, size_t n, void* p) {
    auto* t = static_cast<Transfer*>(p);
    std::string_view line(data, size * n);
    // Keep the last status line (after redirects and "100 Continue").
    if (line.rfind("HTTP/", 0) == 0) t->status_line = TrimLine(line);
    return size * n;
  }
  static int OnProgress(void* p, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(p);
    if (dltotal > 0) t->ex->progress_ = std::clamp(double(dlnow) / double(dltotal), 0.0, 1.0);
    return 0;
  }

  // Completes the exchange from curl's result code.
  void Complete(CURLcode code) {
    HttpExchange& e = *ex;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    e.status_ = status;
    if (code != CURLE_OK) {
      std::string msg = error_buf[0] ? TrimLine(error_buf) : curl_easy_strerror(code);
      if (write_errno) msg = "Cannot write " + final_path + ": " + std::strerror(write_errno);
      // A declared length over the limit is refused by curl before the body.
      if (too_large || code == CURLE_FILESIZE_EXCEEDED) msg = TooLargeText(max_bytes);
      DropFile();
      e.body_.clear();
      e.body_.shrink_to_fit();
      e.Finish(IsDataProcessing(code) || too_large ? Result::DataProcessingError : Result::ConnectionError,
               msg);
      return;
    }
    if (status >= 400) {
      DropFile();
      std::string line = status_line.empty() ? "HTTP " + std::to_string(status) : status_line;
      e.Finish(Result::ProtocolError, line);
      return;
    }
    if (file) {
      // Durable before it replaces the old file, so a crash leaves either
      // the old file or the whole new one.
      bool ok = std::fflush(file) == 0 && ::fsync(fileno(file)) == 0;
      ok = (std::fclose(file) == 0) && ok;
      file = nullptr;
      if (!ok || std::rename(temp_path.c_str(), final_path.c_str()) != 0) {
        std::string msg = "Cannot write " + final_path + ": " + std::strerror(errno);
        DropFile();
        e.Finish(Result::DataProcessingError, msg);
        return;
      }
      temp_path.clear();
    }
    e.Finish(Result::Success, {});
  }
};

struct HttpClient::Impl {
  Options defaults;
  CURLM* multi = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers;
  // Exchanges that failed before reaching curl; finished at the next Pump so
  // that callbacks always run from Pump.
  std::vector<std::unique_ptr<Transfer>> failed_early;

  // Easy handles of finished transfers, reset and kept for the next ones:
  // making a handle costs more than the rest of a loopback round trip.
  std::vector<CURL*> idle;
  static constexpr size_t kMaxIdle = 16;

  void Remove(Transfer& t) {
    if (!t.easy) return;
    curl_multi_remove_handle(multi, t.easy);
    if (idle.size() < kMaxIdle) {
      curl_easy_reset(t.easy);
      idle.push_back(t.easy);
    } else {
      curl_easy_cleanup(t.easy);
    }
    t.easy = nullptr;
  }
  CURL* TakeHandle() {
    if (idle.empty()) return curl_easy_init();
    CURL* e = idle.back();
    idle.pop_back();
    return e;
  }
};

HttpClient::HttpClient(Options defaults) : impl_(std::make_unique<Impl>()) {
  static const bool kInit = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  if (!kInit) Log::Error("HTTP: curl_global_init failed");
  impl_->defaults = defaults;
  impl_->multi = curl_multi_init();
  if (impl_->multi) {
    curl_multi_setopt(impl_->multi, CURLMOPT_MAX_HOST_CONNECTIONS, defaults.max_host_connections);
  }
}

HttpClient::~HttpClient() {
  for (auto& t : impl_->transfers) {
    t->ex->Abort();
    impl_->Remove(*t);
  }
  impl_->transfers.clear();
  for (auto& t : impl_->failed_early) t->ex->Abort();
  impl_->failed_early.clear();
  for (CURL* e : impl_->idle) curl_easy_cleanup(e);
  impl_->idle.clear();
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

ExchangePtr HttpClient::Send(Request req) {
  auto t = std::make_unique<Transfer>();
  t->ex = std::make_shared<HttpExchange>();
  t->ex->url_ = req.url;
  t->owner = req.owner;
  t->has_owner = HasOwner(req.owner);
  t->on_done = std::move(req.on_done);
  t->max_bytes = req.max_bytes ? req.max_bytes : impl_->defaults.max_body_bytes;
  ExchangePtr ex = t->ex;

  auto fail_early = [&](Result r, std::string msg) {
    t->ex->Finish(r, std::move(msg));
    impl_->failed_early.push_back(std::move(t));
    return ex;
  };

  if (!req.download_path.empty()) {
    t->final_path = req.download_path;
    std::string tmpl = req.download_path + ".part-XXXXXX";
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
      return fail_early(Result::DataProcessingError,
                        "Cannot write " + req.download_path + ": " + std::strerror(errno));
    }
    ::fchmod(fd, 0644);
    t->temp_path = tmpl;
    t->file = ::fdopen(fd, "wb");
    if (!t->file) {
      ::close(fd);
      return fail_early(Result::DataProcessingError,
                        "Cannot write " + req.download_path + ": " + std::strerror(errno));
    }
    t->file_buffer.reset(new char[Transfer::kFileBlock]);
    std::setvbuf(t->file, t->file_buffer.get(), _IOFBF, Transfer::kFileBlock);
  }

  CURL* e = impl_->TakeHandle();
  if (!e || !impl_->multi) {
    if (e) curl_easy_cleanup(e);
    return fail_early(Result::ConnectionError, "Cannot start an HTTP transfer");
  }
  t->easy = e;
  const Options& o = impl_->defaults;
  curl_easy_setopt(e, CURLOPT_URL, req.url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error_buf);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, o.connect_timeout_ms);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, o.stall_seconds);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, o.max_redirects);
  // When a reused connection fails before any byte of the reply, libcurl
  // itself sends the request once more on a fresh connection (POSTs too;
  // this libcurl has no switch for it). That is harmless only where the
  // server cannot have handled the first one: lantern-server closes an idle
  // connection without reading from it and answers every request it has
  // read (a body cut short gets 400). So connections near the server's idle
  // limit are never reused, and no retry of our own is added: a request that
  // may have reached the server is never sent twice from here.
  curl_easy_setopt(e, CURLOPT_MAXAGE_CONN, o.max_reuse_idle_seconds);
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(std::min<uint64_t>(t->max_bytes, INT64_MAX)));
  // Only web URLs, also after a redirect (never file:// or others).
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // A proxy set in the environment must not catch the local servers.
  if (IsLoopbackHost(req.url)) curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  if (!req.download_path.empty()) {
    // Progress is reported for downloads only; the callback costs every
    // small exchange a little.
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  }
  if (req.method == Request::Method::Post) {
    t->body = std::move(req.body);
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t->body.size()));
  }
  // No "Expect: 100-continue" round trip for bigger forms.
  t->headers = curl_slist_append(t->headers, "Expect:");
  for (auto& h : req.headers) t->headers = curl_slist_append(t->headers, h.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

  if (curl_multi_add_handle(impl_->multi, e) != CURLM_OK) {
    return fail_early(Result::ConnectionError, "Cannot start an HTTP transfer");
  }
  impl_->transfers.push_back(std::move(t));
  return ex;
}

ExchangePtr HttpClient::PostForm(std::string url, const Form& form, std::vector<std::string> headers,
                                 Callback on_done, std::weak_ptr<void> owner) {
  bool has_type = std::any_of(headers.begin(), headers.end(), [](const std::string& h) {
    return h.size() >= 13 && strncasecmp(h.c_str(), "Content-Type:", 13) == 0;
  });
  if (!has_type) headers.push_back("Content-Type: application/x-www-form-urlencoded");
  Request r;
  r.method = Request::Method::Post;
  r.url = std::move(url);
  r.body = form.Encode();
  r.headers = std::move(headers);
  r.on_done = std::move(on_done);
  r.owner = std::move(owner);
  return Send(std::move(r));
}

ExchangePtr HttpClient::Get(std::string url, Callback on_done, std::weak_ptr<void> owner) {
  Request r;
  r.url = std::move(url);
  r.on_done = std::move(on_done);
  r.owner = std::move(owner);
  return Send(std::move(r));
}

ExchangePtr HttpClient::Download(std::string url, std::string path, Callback on_done,
                                 std::weak_ptr<void> owner) {
  Request r;
  r.url = std::move(url);
  r.download_path = std::move(path);
  r.on_done = std::move(on_done);
  r.owner = std::move(owner);
  return Send(std::move(r));
}

void HttpClient::Pump() {
  Impl& m = *impl_;
  std::vector<std::unique_ptr<Transfer>> finished = std::move(m.failed_early);
  m.failed_early.clear();

  // Drop transfers that were aborted or whose owner is gone, before curl
  // moves them again.
  for (auto it = m.transfers.begin(); it != m.transfers.end();) {
    Transfer& t = **it;
    if (!t.ex->done_ && t.has_owner && t.owner.expired()) t.ex->Abort();
    if (t.ex->aborted_) {
      m.Remove(t);
      it = m.transfers.erase(it);
    } else {
      ++it;
    }
  }

  int running = 0;
  curl_multi_perform(m.multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(m.multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* tp = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &tp);
    CURLcode code = msg->data.result;
    auto it = std::find_if(m.transfers.begin(), m.transfers.end(), [&](auto& t) { return t.get() == tp; });
    if (it == m.transfers.end()) continue;
    // Complete reads the status from the handle: before Remove recycles it.
    if (!(*it)->ex->done_) (*it)->Complete(code);
    m.Remove(**it);
    finished.push_back(std::move(*it));
    m.transfers.erase(it);
  }

  // Callbacks last: they may start or abort other requests.
  for (auto& t : finished) {
    if (t->ex->aborted_ || !t->on_done) continue;
    if (t->has_owner && t->owner.expired()) continue;
    t->on_done(*t->ex);
  }
}

void HttpClient::Wait(int max_ms) {
  if (impl_->failed_early.empty() && !impl_->transfers.empty()) {
    curl_multi_poll(impl_->multi, nullptr, 0, max_ms, nullptr);
  }
  Pump();
}

size_t HttpClient::InFlight() const {
  return impl_->transfers.size() + impl_->failed_early.size();
}

}  // namespace lantern::http
