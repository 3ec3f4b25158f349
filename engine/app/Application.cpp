/*
 * Keeps the application object in a file-local pointer, set on construction and cleared on
 * destruction unless a later object has replaced it.
 */
#include "engine/app/Application.h"

namespace engine {

namespace {
Application* instance = nullptr;
}

Application::Application() {
    instance = this;
}

Application::~Application() {
    if (instance == this) instance = nullptr;
}

Application* Application::getInstance() {
    return instance;
}

} // namespace engine
