#pragma once

#include <cmath>
#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "Core/Event.h"

namespace Korvane::Foundation {

// The equality that decides whether a bindable property changed: absent equals absent, NaN
// equals NaN, values compare by their own equality, shared objects by theirs when they define
// one and by identity otherwise.
template <typename T>
bool PropertyValuesEqual(const T& a, const T& b);

namespace detail {
template <typename T>
struct IsOptionalProperty : std::false_type {};
template <typename T>
struct IsOptionalProperty<std::optional<T>> : std::true_type {};
template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
}  // namespace detail

template <typename T>
bool PropertyValuesEqual(const T& a, const T& b) {
  if constexpr (std::is_floating_point_v<T>) {
    return a == b || (std::isnan(a) && std::isnan(b));
  } else if constexpr (detail::IsOptionalProperty<T>::value) {
    if (!a.has_value() || !b.has_value()) return a.has_value() == b.has_value();
    return PropertyValuesEqual(*a, *b);
  } else if constexpr (detail::IsSharedPtr<T>::value) {
    if (!a || !b) return !a && !b;
    using Pointee = typename T::element_type;
    if constexpr (std::equality_comparable<Pointee>)
      return a == b || *a == *b;
    else
      return a == b;
  } else {
    return a == b;
  }
}

// Observable base of view models and small observable records.
class BindableBase {
public:
  virtual ~BindableBase() = default;
  BindableBase(const BindableBase&) = delete;
  BindableBase& operator=(const BindableBase&) = delete;

  // Raised with the property's name after its value changed (on the setting thread).
  Korvane::Event<const std::string&> PropertyChanged;

protected:
  BindableBase() = default;

  // The name is made into a string only for a listener: most of a large tree's rows have none.
  void OnPropertyChanged(std::string_view propertyName) {
    if (PropertyChanged.HasHandlers()) PropertyChanged.Raise(std::string(propertyName));
  }

  // Stores `value` and notifies when it differs from the stored one; answers whether it did.
  template <typename T>
  bool SetProperty(T& storage, std::type_identity_t<T> value, std::string_view propertyName) {
    if (PropertyValuesEqual<T>(storage, value)) return false;
    storage = std::move(value);
    OnPropertyChanged(propertyName);
    return true;
  }
};

}  // namespace Korvane::Foundation
