#pragma once
// Errors as values: a result is either its value or the error text shown to the page.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace nirva {

struct Failure {
  std::string message;
};

// Success carries nothing; a failure carries its text.
using Outcome = std::optional<Failure>;

template <class T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Failure failure) : state_(std::move(failure)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  const T& value() const& { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  const Failure& failure() const { return std::get<Failure>(state_); }

 private:
  std::variant<T, Failure> state_;
};

}  // namespace nirva
