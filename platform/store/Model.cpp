#include "Model.h"

namespace store {

Model::~Model() = default;

} // namespace store
