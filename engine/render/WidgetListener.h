// WidgetListener (engine-internal): the touch listener a widget keeps for itself. Cleanup
// removes a node's listeners, so a widget that enters a scene again needs a new one; and a
// widget that goes away must leave no handler behind that points at it.
#pragma once

namespace engine {

class Node;
class TouchListener;

/// When `listener` is null or was removed, replaces it with a new listener (retained in
/// `listener`) attached to `node`, and returns it for the caller to set its handlers. Returns
/// null while the current listener still serves.
TouchListener* renewTouchListener(TouchListener*& listener, Node* node, bool swallow);
/// Clears the handlers of `listener`, detaches it if it is still attached, and releases it.
void dropTouchListener(TouchListener*& listener);

} // namespace engine
