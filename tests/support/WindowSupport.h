#pragma once

#include <functional>

#include "support/ScriptedRandom.h"
#include "support/TestSupport.h"

class QWidget;

namespace quellmar::test {

// Runs `check` on the first modal dialog that opens, then closes it, while `action` runs.
void whenModalOpens(const std::function<void(QWidget*)>& check);

}  // namespace quellmar::test
