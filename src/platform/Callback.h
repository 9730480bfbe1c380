#pragma once
// Comparable function handles. The platform compares bound methods by
// (object, method): removeEventListener and killTweensOf(function) rely on it.
// A handle also carries the owner's life token, so a call to an owner that is
// gone is skipped instead of touching freed memory.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace vimo {

// Shared flag that is true while its owner lives. Owners hand out weak
// references; a dead owner's token reads as expired.
class LifeToken {
public:
    LifeToken() : alive_(std::make_shared<char>(1)) {}
    LifeToken(const LifeToken&) : LifeToken() {}          // copies are new owners
    LifeToken& operator=(const LifeToken&) { return *this; }
    std::weak_ptr<char> watch() const { return alive_; }

private:
    std::shared_ptr<char> alive_;
};

// Implemented by classes whose methods may be bound into handles.
class HasLifeToken {
public:
    virtual ~HasLifeToken() = default;
    std::weak_ptr<char> lifeWatch() const { return life_.watch(); }

private:
    LifeToken life_;
};

// Identity of a bound method: the object and the method pointer's bytes.
struct MethodKey {
    const void* object = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    unsigned long long lambdaId = 0;  // non-zero for bare lambdas (unique per registration)

    bool operator==(const MethodKey& o) const {
        return object == o.object && method == o.method && lambdaId == o.lambdaId;
    }
    bool empty() const { return object == nullptr && lambdaId == 0; }

    template <class T, class M>
    static MethodKey of(const T* obj, M m) {
        static_assert(sizeof(M) <= 2 * sizeof(void*), "member pointer too large");
        MethodKey k;
        k.object = static_cast<const void*>(obj);
        std::memcpy(k.method.data(), &m, sizeof(M));
        return k;
    }
    static MethodKey freshLambda();
};

inline MethodKey MethodKey::freshLambda() {
    static unsigned long long next = 0;
    MethodKey k;
    k.lambdaId = ++next;
    return k;
}

// A comparable, argument-carrying call: a delayed call or a completion function.
struct Callback {
    MethodKey key;
    std::function<void()> call;
    std::weak_ptr<char> life;   // empty when the owner does not track its life
    bool tracksLife = false;
    std::string label;          // for log lines

    explicit operator bool() const { return static_cast<bool>(call); }
    bool ownerAlive() const { return !tracksLife || !life.expired(); }
    void operator()() const {
        if (call && ownerAlive()) call();
    }
};

namespace detail {
template <class T>
void attachLife(Callback& cb, const T* obj) {
    if constexpr (std::is_base_of_v<HasLifeToken, T>) {
        cb.life = obj->lifeWatch();
        cb.tracksLife = true;
    }
}
} // namespace detail

// Bind obj->method(args...). Two handles of the same object and method compare equal.
template <class T, class... P, class... A>
Callback bind(T* obj, void (T::*m)(P...), A&&... args) {
    static_assert(std::is_base_of_v<HasLifeToken, T>, "bound owners must track their life");
    Callback cb;
    cb.key = MethodKey::of(obj, m);
    cb.call = [obj, m, tup = std::make_tuple(std::forward<A>(args)...)]() {
        std::apply([&](auto&... a) { (obj->*m)(a...); }, tup);
    };
    detail::attachLife(cb, obj);
    return cb;
}

// A bare function. It has a unique key, so it can only be killed through the handle itself.
inline Callback lambda(std::function<void()> f, std::string label = "lambda") {
    Callback cb;
    cb.key = MethodKey::freshLambda();
    cb.call = std::move(f);
    cb.label = std::move(label);
    return cb;
}

} // namespace vimo
