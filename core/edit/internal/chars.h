// UTF-16 characters of actions as UTF-8 text.
#pragma once

#include <string>

namespace pindrake::core::edit::internal {

// The character as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8Of(char16_t c);

}  // namespace pindrake::core::edit::internal
