#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace nf {

// A message name interned once; sending by a MessageName costs no string hashing.
class MessageName {
public:
    MessageName() = default;
    explicit MessageName(std::string_view name);
    MessageName(const char* name) : MessageName(std::string_view(name)) {}
    uint32_t id() const { return id_; }
    const std::string& str() const;
    bool valid() const { return id_ != 0; }
    bool operator==(const MessageName& o) const { return id_ == o.id_; }

    static uint32_t Count(); // names interned so far, plus one (id 0 is "none")

private:
    uint32_t id_ = 0;
};

// The optional argument of a message: none, a number, a whole number or a flag.
struct MessageArg {
    enum class Kind { None, Number, Whole, Flag };
    Kind kind = Kind::None;
    double number = 0;
    int whole = 0;

    MessageArg() = default;
    MessageArg(float v) : kind(Kind::Number), number(v) {}
    MessageArg(double v) : kind(Kind::Number), number(v) {}
    MessageArg(int v) : kind(Kind::Whole), number(v), whole(v) {}
    MessageArg(bool v) : kind(Kind::Flag), number(v ? 1 : 0), whole(v ? 1 : 0) {}

    // What a handler of each kind receives: a number reaches a whole-number handler
    // rounded half to even; a whole number reaches a number handler unchanged.
    float AsNumber() const { return float(number); }
    int AsWhole() const;
    bool AsFlag() const { return number != 0; }
};

enum class Delivery { ToObject, Upwards, Downwards };

// Whether a message that finds no handler is an error.
enum class Receiver { Optional, Required };

} // namespace nf
