#pragma once

#include <functional>

class QWidget;

namespace quellmar {

// Runs `task` once, on the turn of the event loop after `window`'s first paint: the rest of that
// frame is drawn and shown first.
void afterFirstPaint(QWidget& window, std::function<void()> task);

}  // namespace quellmar
