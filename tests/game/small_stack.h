// Runs work on a thread with a small stack, for tests that show a walk over a
// deep tree keeps to a stack of its own rather than recursing.
#pragma once

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstddef>
#include <functional>

inline void runOnSmallStack(size_t stackBytes, const std::function<void()>& work)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread;
    auto body = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    const int created = pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&work));
    if (created == 0)
        pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(created, 0);
}
