/*
 * Derives a component's short type name from its C++ type information.
 */
#include "platform/ui/component.h"

#include <cxxabi.h>

#include <cstdlib>

namespace platform::ui {

std::string componentTypeName(const std::type_info& type) {
  int status = 0;
  char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && raw ? raw : type.name();
  // The demangler allocates with malloc; on failure raw is null, which free accepts.
  std::free(raw);
  // Drop template arguments, then namespaces.
  if (auto lt = name.find('<'); lt != std::string::npos) name.erase(lt);
  // Must follow the cut above: in "a::Row<b::Item>" the last "::" sits inside the arguments.
  if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

}  // namespace platform::ui
