#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace Korvane::Foundation {

// The namespace-qualified name of a type as C++ spells it ("Korvane::UI::Controls::ConfirmDialog").
inline std::string QualifiedTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

// The type's own name without its namespaces ("ConfirmDialog").
inline std::string SimpleTypeName(const std::type_info& type) {
  std::string name = QualifiedTypeName(type);
  // Template arguments may hold "::" too; cut only before the first '<'.
  auto end = name.find('<');
  auto cut = name.rfind("::", end == std::string::npos ? std::string::npos : end);
  return cut == std::string::npos ? name : name.substr(cut + 2);
}

}  // namespace Korvane::Foundation
