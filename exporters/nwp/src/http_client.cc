/*
 * Sends encoded export bodies as HTTP POSTs with libcurl, and wraps that in a MessageTransport
 * that encodes protobuf requests and decodes responses. HttpClient::Impl owns one easy handle
 * driven through a multi handle, with headers and TLS set once in its constructor. Each Send
 * optionally gzips the body, then lets RunWithRetries call Attempt under one overall deadline.
 * Attempt runs the transfer through Perform, whose poll loop Shutdown can wake, and turns curl
 * errors, HTTP statuses and Retry-After headers into retry decisions. Curl's callbacks fill the
 * response body and retry hint as data arrives, and Finish counts every send for GetStats.
 */
#include "nerivant/exporters/nwp/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <mutex>
#include <utility>

#include <google/protobuf/message.h>

#include "nerivant/exporters/nwp/encoding.h"
#include "nerivant/exporters/nwp/gzip.h"
#include "nerivant/exporters/nwp/log_text.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"
#include "nerivant/version.h"

namespace nerivant::inline v1::exporters::nwp
{
namespace
{
using sdk::configuration::UnsupportedException;

// Partial-success reports and error texts are small; a larger body is cut
// so that a misbehaving server cannot make the client hold without bound.
constexpr std::size_t kMaxResponseBody = 1 << 20;

// Retry-After values beyond any export's timeout are all the same.
constexpr std::chrono::seconds kMaxRetryAfter = std::chrono::hours(24 * 100);

bool EqualIgnoringCase(std::string_view a, std::string_view b) noexcept
{
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y)
                                            {
                                              return std::tolower(static_cast<unsigned char>(x)) ==
                                                     std::tolower(static_cast<unsigned char>(y));
                                            });
}

std::string_view TrimView(std::string_view text) noexcept
{
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0)
  {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0)
  {
    text.remove_suffix(1);
  }
  return text;
}

// Headers whose values the client computes from the body it sends.
bool IsFramingHeader(const std::string &name) noexcept
{
  // Names are compared case-insensitively, so a configured "content-type" is ignored just like
  // "Content-Type".
  for (const char *owned :
       {"Content-Type", "Content-Encoding", "Content-Length", "Transfer-Encoding"})
  {
    if (EqualIgnoringCase(name, owned))
    {
      return true;
    }
  }
  return false;
}

// Failures that may pass by themselves: the network, the peer going away,
// or the peer being slow. Anything else (a bad certificate, a URL curl
// refuses) would fail the same way again.
bool IsTransient(CURLcode code) noexcept
{
  switch (code)
  {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return true;
    default:
      return false;
  }
}

bool IsRetryableStatus(long status) noexcept
{
  // 429 and the 502, 503 and 504 gateway or overload answers may pass on a later try. Any other
  // status outside 2xx is final.
  return status == 429 || status == 502 || status == 503 || status == 504;
}

void InitializeCurlOnce()
{
  // If the lambda throws, std::call_once leaves the flag unset, so the next client construction
  // tries curl_global_init again.
  static std::once_flag once;
  std::call_once(once,
                 []
                 {
                   if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
                   {
                     throw UnsupportedException("libcurl failed to initialize");
                   }
                 });
}

// Whether the endpoint is an https:// URL; throws unless it is an http:// or
// https:// URL that curl can use.
bool CheckEndpoint(const std::string &endpoint)
{
  std::unique_ptr<CURLU, void (*)(CURLU *)> url(curl_url(), &curl_url_cleanup);
  if (url == nullptr)
  {
    throw UnsupportedException("Out of memory while reading the nwp endpoint");
  }
  char *scheme = nullptr;
  // A URL curl cannot parse and a URL with a scheme other than http or https both end in the same
  // exception.
  if (curl_url_set(url.get(), CURLUPART_URL, endpoint.c_str(), 0) != CURLUE_OK ||
      curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || scheme == nullptr)
  {
    throw UnsupportedException("nwp_http endpoint is not an http:// or https:// URL: " +
                               RedactEndpoint(endpoint));
  }
  const std::string name = scheme;
  // The scheme string belongs to curl and must be released with curl_free, so it is copied into
  // name first.
  curl_free(scheme);
  if (name != "http" && name != "https")
  {
    throw UnsupportedException("nwp_http endpoint is not an http:// or https:// URL: " +
                               RedactEndpoint(endpoint));
  }
  return name == "https";
}
}  // namespace

const char *ContentType(sdk::configuration::NwpHttpEncoding encoding) noexcept
{
  return encoding == sdk::configuration::NwpHttpEncoding::json ? "application/json"
                                                               : "application/x-protobuf";
}

class HttpClient::Impl
{
public:
  Impl(ClientOptions options, const std::string &content_type) : options_(std::move(options))
  {
    InitializeCurlOnce();
    const bool https   = CheckEndpoint(options_.endpoint);
    redacted_endpoint_ = RedactEndpoint(options_.endpoint);
    // The handles are created only after the endpoint check, so a bad endpoint throws before
    // anything needs releasing.
    multi_             = curl_multi_init();
    easy_              = curl_easy_init();
    if (multi_ == nullptr || easy_ == nullptr)
    {
      Release();
      throw UnsupportedException("libcurl could not create a connection handle");
    }
    // A throwing constructor never runs the destructor, so each failure after the handles exist
    // calls Release itself before rethrowing.
    try
    {
      SetHeaders(content_type);
      SetOptions(https);
    }
    catch (...)
    {
      Release();
      throw;
    }
  }

  ~Impl() { Release(); }

  HttpSendResult Send(std::string_view body, std::uint64_t items) noexcept
  {
    try
    {
      return TrySend(body, items);
    }
    catch (...)
    {
      // Only allocation can throw in there; the request is lost either way.
      HttpSendResult result;
      result.error = "out of memory";
      return Finish(std::move(result), items);
    }
  }

  void Shutdown() noexcept
  {
    // curl_multi_wakeup breaks the curl_multi_poll in Perform at once. Perform's loop then sees
    // the flag and leaves the transfer.
    cancellation_.Cancel();
    curl_multi_wakeup(multi_);
  }

  TransportStats GetStats() const noexcept { return counters_.Snapshot(); }

private:
  HttpSendResult TrySend(std::string_view body, std::uint64_t items)
  {
    HttpSendResult result;
    // The lock covers compression, every attempt and the callback state in response_body_ and
    // retry_after_, since all share the one easy handle.
    std::lock_guard<std::mutex> lock(send_mutex_);
    std::optional<std::string> compressed;
    if (options_.compression == Compression::kGzip)
    {
      compressed = GzipCompress(body);
      if (!compressed.has_value())
      {
        result.error = "gzip compression failed";
        return Finish(std::move(result), items);
      }
      body = *compressed;
    }
    // CURLOPT_POSTFIELDS does not copy the bytes, so they must outlive every attempt. Both the
    // caller's data and compressed do, because each lasts until TrySend returns.
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));

    const auto deadline = std::chrono::steady_clock::now() + options_.timeout;
    result.outcome      = RunWithRetries(options_.retry, deadline, cancellation_,
                                         [&](std::chrono::steady_clock::time_point attempt_deadline)
                                         { return Attempt(attempt_deadline, &result); });
    return Finish(std::move(result), items);
  }

  void Release() noexcept
  {
    curl_slist_free_all(headers_);
    headers_ = nullptr;
    // Release also runs on a half-built object, so each handle is checked before cleanup.
    // Afterwards every pointer is null, so a second call does nothing.
    if (easy_ != nullptr)
    {
      curl_easy_cleanup(easy_);
      easy_ = nullptr;
    }
    if (multi_ != nullptr)
    {
      curl_multi_cleanup(multi_);
      multi_ = nullptr;
    }
  }

  void AppendHeader(const std::string &line)
  {
    // On failure curl leaves the old list intact, so headers_ is replaced only on success and
    // Release can still free it.
    curl_slist *appended = curl_slist_append(headers_, line.c_str());
    if (appended == nullptr)
    {
      throw UnsupportedException("Out of memory while preparing the nwp headers");
    }
    headers_ = appended;
  }

  void SetHeaders(const std::string &content_type)
  {
    for (const Header &header : options_.headers)
    {
      if (IsFramingHeader(header.name))
      {
        NRVT_LOG_WARN(
            "[Nwp Http Client] Header set by the client itself, configured value ignored: "
            << header.name);
        continue;
      }
      // "Name;" is curl's spelling of a header sent with an empty value.
      AppendHeader(header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
    }
    // The client's own Content-Type goes in after the user headers, which have already had any
    // framing header removed.
    AppendHeader("Content-Type: " + content_type);
    if (options_.compression == Compression::kGzip)
    {
      AppendHeader("Content-Encoding: gzip");
    }
    // Without this curl waits for "100 Continue" before sending large bodies.
    AppendHeader("Expect:");
  }

  void SetBlob(CURLoption option, const std::string &pem, const char *what)
  {
    // CURL_BLOB_COPY makes curl keep its own copy of the PEM text, so pem need not outlive this
    // call.
    curl_blob blob{const_cast<char *>(pem.data()), pem.size(), CURL_BLOB_COPY};
    if (curl_easy_setopt(easy_, option, &blob) != CURLE_OK)
    {
      throw UnsupportedException(std::string("This libcurl cannot use the configured tls ") + what);
    }
  }

  void SetOptions(bool https)
  {
    curl_easy_setopt(easy_, CURLOPT_URL, options_.endpoint.c_str());
    // Transfers on this handle are limited to http and https.
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_POST, 1L);
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(easy_, CURLOPT_USERAGENT, "nerivant-nwp/" NERIVANT_VERSION);
    // CURLOPT_NOSIGNAL stops curl from using signals for its timeouts, which a multithreaded
    // process needs.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    // The buffer is a member, so it stays valid for as long as the easy handle that writes into
    // it.
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, error_buffer_);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    // this reaches the static callbacks through the data pointers, so the Impl must not move while
    // a transfer runs.
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);

    const TlsCredentials &tls = options_.tls;
    const bool has_tls        = !tls.ca_pem.empty() || !tls.cert_pem.empty();
    if (!https)
    {
      if (has_tls)
      {
        NRVT_LOG_WARN("[Nwp Http Client] tls settings ignored for the plain http endpoint "
                      << redacted_endpoint_);
      }
      return;
    }
    if (!tls.ca_pem.empty())
    {
      // The configured authorities replace the system's, not add to them.
      curl_easy_setopt(easy_, CURLOPT_CAINFO, static_cast<char *>(nullptr));
      curl_easy_setopt(easy_, CURLOPT_CAPATH, static_cast<char *>(nullptr));
      SetBlob(CURLOPT_CAINFO_BLOB, tls.ca_pem, "ca_file");
    }
    if (!tls.cert_pem.empty())
    {
      curl_easy_setopt(easy_, CURLOPT_SSLCERTTYPE, "PEM");
      curl_easy_setopt(easy_, CURLOPT_SSLKEYTYPE, "PEM");
      SetBlob(CURLOPT_SSLCERT_BLOB, tls.cert_pem, "cert_file");
      SetBlob(CURLOPT_SSLKEY_BLOB, tls.key_pem, "key_file");
    }
  }

  static std::size_t OnBody(char *data, std::size_t size, std::size_t count, void *self) noexcept
  {
    auto *impl          = static_cast<Impl *>(self);
    const std::size_t n = size * count;
    // The room shrinks to zero at kMaxResponseBody, 1,048,576 bytes. With 1,048,000 bytes held and
    // a 1,000-byte chunk, only 576 bytes are kept.
    const std::size_t room =
        kMaxResponseBody - std::min(kMaxResponseBody, impl->response_body_.size());
    try
    {
      impl->response_body_.append(data, std::min(n, room));
    }
    catch (...)
    {
      return 0;  // out of memory: curl ends the transfer with an error
    }
    // The full count is returned even when the tail is cut, because a smaller return would make
    // curl fail the transfer.
    return n;
  }

  static std::size_t OnHeader(char *data, std::size_t size, std::size_t count, void *self) noexcept
  {
    auto *impl = static_cast<Impl *>(self);
    const std::string_view line(data, size * count);
    // A status line such as "HTTP/1.1 100 Continue" starts a new response, and only the final
    // response's Retry-After should count.
    if (line.rfind("HTTP/", 0) == 0)
    {
      // A new response (after "100 Continue", say): forget the last one's hint.
      impl->retry_after_.reset();
      return line.size();
    }
    const std::size_t colon = line.find(':');
    // The value still ends in CRLF here, and TrimView strips that along with spaces.
    if (colon != std::string_view::npos && EqualIgnoringCase(line.substr(0, colon), "Retry-After"))
    {
      impl->retry_after_ = detail::ParseRetryAfter(TrimView(line.substr(colon + 1)),
                                                   std::chrono::system_clock::now());
    }
    return line.size();
  }

  AttemptResult Attempt(std::chrono::steady_clock::time_point deadline, HttpSendResult *result)
  {
    // Every piece of per-attempt state is reset, so nothing from a failed try leaks into the next
    // result.
    response_body_.clear();
    retry_after_.reset();
    error_buffer_[0] = '\0';
    result->status   = 0;
    result->body.clear();

    // ceil rounds 0.4 ms left up to 1 ms. max(1, …) keeps a passed deadline at 1 ms, because a
    // timeout of 0 means no timeout to curl. The min keeps the value inside a long.
    const auto remaining =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const long timeout_ms = static_cast<long>(std::max<std::chrono::milliseconds::rep>(
        1, std::min<std::chrono::milliseconds::rep>(remaining.count(), LONG_MAX)));
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, timeout_ms);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);

    const CURLcode code = Perform();
    // The flag is checked before the code, because Perform can stop on cancellation with code
    // still CURLE_OK. A cancelled transfer is reported as "shut down" and is never retried.
    if (cancellation_.IsCancelled())
    {
      result->error = "shut down";
      return AttemptResult{AttemptOutcome::kPermanent, std::nullopt};
    }
    if (code != CURLE_OK)
    {
      // curl's error buffer, when filled, has more detail than the generic text for the code.
      result->error = error_buffer_[0] != '\0' ? error_buffer_ : curl_easy_strerror(code);
      return AttemptResult{
          IsTransient(code) ? AttemptOutcome::kRetryable : AttemptOutcome::kPermanent,
          std::nullopt};
    }
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &result->status);
    // The body moves into the result so that both the error excerpt below and the caller's
    // decoding can use it.
    result->body = std::move(response_body_);
    if (result->status >= 200 && result->status < 300)
    {
      result->error.clear();
      return AttemptResult{AttemptOutcome::kSuccess, std::nullopt};
    }
    result->error             = "HTTP status " + std::to_string(result->status);
    const std::string excerpt = LogExcerpt(result->body);
    if (!excerpt.empty())
    {
      result->error += ": " + excerpt;
    }
    if (IsRetryableStatus(result->status))
    {
      // retry_after_ was reset at the start of this attempt, so it holds only this response's
      // hint. For example, "Retry-After: 5" gives a 5-second wait.
      return AttemptResult{AttemptOutcome::kRetryable, retry_after_};
    }
    return AttemptResult{AttemptOutcome::kPermanent, std::nullopt};
  }

  // One transfer on the multi handle, so that Shutdown can wake it at once.
  CURLcode Perform()
  {
    // The easy handle is added for each transfer and removed at the end, so every attempt can add
    // it again.
    if (curl_multi_add_handle(multi_, easy_) != CURLM_OK)
    {
      return CURLE_FAILED_INIT;
    }
    CURLcode code = CURLE_OK;
    bool done     = false;
    while (!done && !cancellation_.IsCancelled())
    {
      int running = 0;
      if (curl_multi_perform(multi_, &running) != CURLM_OK)
      {
        code = CURLE_FAILED_INIT;
        break;
      }
      int queued = 0;
      // curl_multi_info_read is drained fully. Only a done message for this handle ends the loop.
      while (CURLMsg *message = curl_multi_info_read(multi_, &queued))
      {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy_)
        {
          code = message->data.result;
          done = true;
        }
      }
      // curl shortens the wait to its own timers (the transfer's timeout).
      if (!done && curl_multi_poll(multi_, nullptr, 0, 1000, nullptr) != CURLM_OK)
      {
        code = CURLE_FAILED_INIT;
        break;
      }
    }
    // Removing the handle also stops a transfer that cancellation left unfinished.
    curl_multi_remove_handle(multi_, easy_);
    return code;
  }

  HttpSendResult Finish(HttpSendResult result, std::uint64_t items) noexcept
  {
    // A failed send that carries no error text gets RetryStopText's wording, so the counted
    // failure always has a reason.
    if (!result.delivered() && result.error.empty())
    {
      result.error = RetryStopText(result.outcome.stop);
    }
    counters_.Account(result.outcome, items, "[Nwp Http Client] ", redacted_endpoint_,
                      result.error);
    return result;
  }

  ClientOptions options_;
  std::string redacted_endpoint_;
  CURLM *multi_        = nullptr;
  CURL *easy_          = nullptr;
  curl_slist *headers_ = nullptr;
  char error_buffer_[CURL_ERROR_SIZE]{};

  std::mutex send_mutex_;  // one transfer at a time on the handles
  Cancellation cancellation_;
  TransportCounters counters_;

  // The response of the attempt in progress, filled by curl's callbacks.
  std::string response_body_;
  std::optional<std::chrono::nanoseconds> retry_after_;
};

HttpClient::HttpClient(ClientOptions options, std::string content_type)
    : impl_(std::make_unique<Impl>(std::move(options), content_type))
{
}

HttpClient::~HttpClient() = default;

HttpSendResult HttpClient::Send(std::string_view body, std::uint64_t items) noexcept
{
  return impl_->Send(body, items);
}

void HttpClient::Shutdown() noexcept
{
  impl_->Shutdown();
}

TransportStats HttpClient::GetStats() const noexcept
{
  return impl_->GetStats();
}

HttpMessageTransport::HttpMessageTransport(std::unique_ptr<HttpClient> client,
                                           sdk::configuration::NwpHttpEncoding encoding)
    : client_(std::move(client)), encoding_(encoding)
{
}

bool HttpMessageTransport::Send(const google::protobuf::Message &request,
                                std::uint64_t items,
                                google::protobuf::Message *response) noexcept
{
  response->Clear();
  std::optional<std::string> body;
  try
  {
    body = Encode(request, encoding_);
  }
  catch (...)
  {
    // Out of memory: handled as a request that cannot be encoded.
  }
  if (!body.has_value())
  {
    // These items never reach the client, so they are counted here, and GetStats adds them to the
    // client's stats.
    unencodable_.Record(RetryOutcome{RetryStop::kPermanentFailure, 0}, items);
    NRVT_LOG_ERROR("[Nwp Http Client] " << items
                                        << " items dropped: the request cannot be encoded");
    return false;
  }
  const HttpSendResult result = client_->Send(*body, items);
  if (!result.delivered())
  {
    return false;
  }
  // An empty body counts as decoded without parsing, which matters for JSON, where an empty string
  // would not parse. The response is left cleared.
  bool decoded = result.body.empty();
  try
  {
    decoded = decoded || Decode(result.body, encoding_, response);
  }
  catch (...)
  {
    decoded = false;
  }
  // A delivered request is still reported as delivered when its response body cannot be decoded;
  // only the response content is dropped.
  if (!decoded)
  {
    response->Clear();
    NRVT_LOG_DEBUG(
        "[Nwp Http Client] The body of a successful response is not an export "
        "response and is ignored");
  }
  return true;
}

std::unique_ptr<MessageTransport> MakeHttpMessageTransport(
    ClientOptions options,
    sdk::configuration::NwpHttpEncoding encoding)
{
  return std::make_unique<HttpMessageTransport>(
      std::make_unique<HttpClient>(std::move(options), ContentType(encoding)), encoding);
}

void HttpMessageTransport::Shutdown() noexcept
{
  client_->Shutdown();
}

TransportStats HttpMessageTransport::GetStats() const noexcept
{
  TransportStats stats = client_->GetStats();
  stats += unencodable_.Snapshot();
  return stats;
}

namespace detail
{
std::optional<std::chrono::nanoseconds> ParseRetryAfter(std::string_view value,
                                                        std::chrono::system_clock::time_point now)
{
  value = TrimView(value);
  if (value.empty())
  {
    return std::nullopt;
  }
  // The delta-seconds form is clamped at each digit to kMaxRetryAfter, 8,640,000 s. For example,
  // "120" gives 120 s and a 30-digit value gives 8,640,000 s.
  if (std::all_of(value.begin(), value.end(),
                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
  {
    std::int64_t seconds = 0;
    for (const char c : value)
    {
      seconds = std::min<std::int64_t>(seconds * 10 + (c - '0'), kMaxRetryAfter.count());
    }
    return std::chrono::seconds(seconds);
  }
  const std::string text(value);
  // Any other text is tried as a date through curl_getdate, which returns -1 when it cannot read
  // one.
  const time_t when = curl_getdate(text.c_str(), nullptr);
  if (when == -1)
  {
    return std::nullopt;
  }
  // In whole seconds, as HTTP dates are: a far-away date cannot overflow.
  const std::int64_t from = static_cast<std::int64_t>(std::chrono::system_clock::to_time_t(now));
  const std::int64_t to   = static_cast<std::int64_t>(when);
  // A date now or in the past means the server's wait is over, so the hint is zero.
  if (to <= from)
  {
    return std::chrono::nanoseconds::zero();
  }
  // A date 30 seconds after now gives 30 s. A date beyond 100 days is clamped to kMaxRetryAfter.
  return std::chrono::seconds(std::min<std::int64_t>(to - from, kMaxRetryAfter.count()));
}
}  // namespace detail
}  // namespace nerivant::inline v1::exporters::nwp
