#include "errors/step.h"

#include <stdexcept>
#include <string>

namespace korvalto::errors {

std::size_t Routine::index_of(std::string_view step_name) const {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].name == step_name) return i;
  }
  throw std::logic_error("no step \"" + std::string(step_name) + "\" in " + std::string(name));
}

}  // namespace korvalto::errors
