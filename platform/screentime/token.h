#pragma once
// Opaque Screen Time tokens for one application, one app category or one web domain.
// The product never looks inside a token: it stores, compares and hands them back. Only the
// device host (the stand-in for the system) maps a token to the app or domain it stands for.

#include <algorithm>
#include <compare>
#include <functional>
#include <string>

#include "platform/foundation/data.h"
#include "platform/foundation/json_fwd.h"

namespace platform::screentime {

enum class TokenKind { application, activityCategory, webDomain };

template <TokenKind K>
struct Token {
  // The system's opaque bytes, as one form in every process.
  foundation::Data data;

  // The system side makes tokens from what they stand for: a bundle identifier, a category
  // identifier or a domain name.
  static Token forIdentifier(const std::string& identifier) {
    return Token{foundation::dataFromString(identifier)};
  }
  std::string identifier() const { return foundation::stringFromData(data); }

  // Byte by byte, shorter first on a common prefix. Written out because g++ 12 warns wrongly
  // (-Wstringop-overread) on the vector comparison a defaulted operator inlines.
  std::strong_ordering operator<=>(const Token& other) const {
    const std::size_t n = std::min(data.size(), other.data.size());
    for (std::size_t i = 0; i < n; ++i) {
      if (data[i] != other.data[i]) return data[i] <=> other.data[i];
    }
    return data.size() <=> other.data.size();
  }
  bool operator==(const Token& other) const { return data == other.data; }
};

using ApplicationToken = Token<TokenKind::application>;
using ActivityCategoryToken = Token<TokenKind::activityCategory>;
using WebDomainToken = Token<TokenKind::webDomain>;

// Encoded as {"data":"<Base64>"}; defined for the three kinds in token.cpp.
template <TokenKind K>
void to_json(foundation::Json& j, const Token<K>& t);
template <TokenKind K>
void from_json(const foundation::Json& j, Token<K>& t);

}  // namespace platform::screentime

template <platform::screentime::TokenKind K>
struct std::hash<platform::screentime::Token<K>> {
  std::size_t operator()(const platform::screentime::Token<K>& t) const noexcept {
    std::size_t h = 1469598103934665603ull ^ static_cast<std::size_t>(K);
    for (auto b : t.data) h = (h ^ b) * 1099511628211ull;
    return h;
  }
};
