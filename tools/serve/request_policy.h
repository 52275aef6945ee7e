// What the server answers to a request, decided from its method, target and
// Host header alone. Any web page the author visits can send requests to a
// local port, so the answer is narrow: only GET, only a Host that names this
// very server on the loopback interface (a foreign one is a rebound DNS
// name), and only the three resources the server makes itself. No part of a
// request ever names a file.
#pragma once

#include <string_view>

namespace tools::serve {

// The longest request target accepted; anything longer is refused.
inline constexpr size_t kLongestTarget = 1024;

enum class Resource { kPage, kState, kEvents };

struct Verdict {
  int status = 200;  // 200, or the refusal: 403, 404, 405, 414
  Resource resource = Resource::kPage;
};

// `port` is the one the server listens on.
Verdict judge_request(std::string_view method, std::string_view target, std::string_view host,
                      unsigned short port);

// Whether `host` (the Host header as sent) names the loopback address or
// "localhost" (any letter case) with exactly `port`.
bool is_own_host(std::string_view host, unsigned short port);

}  // namespace tools::serve
