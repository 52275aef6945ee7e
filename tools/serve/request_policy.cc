#include "tools/serve/request_policy.h"

#include <cctype>
#include <string>

namespace tools::serve {

bool is_own_host(std::string_view host, unsigned short port) {
  const std::string suffix = ":" + std::to_string(port);
  if (host.size() <= suffix.size() || host.substr(host.size() - suffix.size()) != suffix)
    return false;
  const std::string_view name = host.substr(0, host.size() - suffix.size());
  if (name == "127.0.0.1") return true;
  constexpr std::string_view kLocalhost = "localhost";
  if (name.size() != kLocalhost.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != kLocalhost[i]) return false;
  return true;
}

Verdict judge_request(std::string_view method, std::string_view target, std::string_view host,
                      unsigned short port) {
  // The Host first: a page of another site learns nothing, not even which
  // methods or paths exist.
  if (!is_own_host(host, port)) return {403};
  if (method != "GET") return {405};
  if (target.size() > kLongestTarget) return {414};
  // Exact names only: no prefix, no query, no decoding, so that no target
  // can reach anything but these three.
  if (target == "/") return {200, Resource::kPage};
  if (target == "/state") return {200, Resource::kState};
  if (target == "/events") return {200, Resource::kEvents};
  return {404};
}

}  // namespace tools::serve
