// A visitor made of lambdas, one per alternative of a variant.
#pragma once

namespace pindrake::core::edit::internal {

template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace pindrake::core::edit::internal
