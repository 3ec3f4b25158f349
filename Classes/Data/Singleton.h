// Singleton: one shared instance of a manager, created on first use and kept until the
// process ends. A manager derives from its own instantiation:
//
//     class GameManager : public Singleton<GameManager> { ... };
//     Singleton<GameManager>::getInstance()->trapAdCounter++;
//
// Instances are destroyed at exit in the reverse order of their creation.
#pragma once

template <typename T> class Singleton {
public:
    /// The shared instance; the first call constructs it (safe if threads race), never null.
    static T* getInstance() {
        static T instance;
        return &instance;
    }

    virtual ~Singleton() = default;

protected:
    Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;
};
