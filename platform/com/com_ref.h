// Owners for what the component library hands out: one interface reference, one string. The
// application and the device's own tests hold every reference in them, so none leaks when a call fails
// or a test stops early.
#pragma once

#include <utility>

#include "platform/com/com.h"

// Holds one reference and releases it when it goes; `Out()` receives a fresh one from a call.
template <typename Interface>
class ComRef {
public:
    ComRef() = default;
    explicit ComRef(Interface* held) : held_(held) {}
    ~ComRef() { Reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ComRef(ComRef&& other) noexcept : held_(std::exchange(other.held_, nullptr)) {}
    ComRef& operator=(ComRef&& other) noexcept {
        if (this != &other) {
            Reset();
            held_ = std::exchange(other.held_, nullptr);
        }
        return *this;
    }

    Interface* Get() const { return held_; }
    Interface* operator->() const { return held_; }
    explicit operator bool() const { return held_ != nullptr; }
    void Reset() {
        if (held_ != nullptr) std::exchange(held_, nullptr)->Release();
    }
    Interface** Out() {
        Reset();
        return &held_;
    }
    void** OutVoid() { return reinterpret_cast<void**>(Out()); }

private:
    Interface* held_ = nullptr;
};

// A string a getter returned, freed with SysFreeString; reads as empty while null.
class OwnedBstr {
public:
    OwnedBstr() = default;
    ~OwnedBstr() { SysFreeString(text_); }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;

    BSTR* Out() {
        SysFreeString(text_);
        text_ = nullptr;
        return &text_;
    }
    const WCHAR* Text() const { return text_ != nullptr ? text_ : u""; }

private:
    BSTR text_ = nullptr;
};
