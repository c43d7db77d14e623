#pragma once

namespace platform {

// One program-wide flag held by every exchange with a device or reader. Timer ticks that find it held
// skip their turn; actions that find it held do nothing. Exchanges never nest.
class LinkBusy {
public:
    static bool held();

    // Takes the flag for the guard's lifetime when it is free; owns() tells whether it did.
    LinkBusy();
    ~LinkBusy();
    LinkBusy(const LinkBusy&) = delete;
    LinkBusy& operator=(const LinkBusy&) = delete;
    bool owns() const { return owns_; }
    explicit operator bool() const { return owns_; }

private:
    bool owns_ = false;
};

} // namespace platform
