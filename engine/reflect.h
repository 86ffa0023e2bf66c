// Field and operation reflection. Every component type declares its fields and
// public operations once, in a static describe(TypeBuilder<T>&). That single
// declaration drives loading authored screens (values, references, control
// bindings by operation name), remapping references when cloning, dropping
// references of destroyed components, and inspection in tests.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/types.h"

namespace engine {

class Component;
class ScreenObject;
struct TypeInfo;
using Json = nlohmann::json;

// Thrown for authored data that cannot be used; the message names the place.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Resolves the names that authored data uses for references.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual std::shared_ptr<ScreenObject> object(const std::string& path) = 0;
    virtual std::shared_ptr<Component> component(const std::string& path, const TypeInfo& type) = 0;
    virtual const Picture* picture(const std::string& id) = 0;
    virtual const AudioClip* clip(const std::string& id) = 0;
    // Catalogue records and other named data, by C++ type.
    virtual std::shared_ptr<void> record(std::type_index type, const std::string& name) = 0;
};

// Old-to-new mapping built while cloning a subtree.
struct RefMap {
    std::unordered_map<const ScreenObject*, std::shared_ptr<ScreenObject>> objects;
    std::unordered_map<const Component*, std::shared_ptr<Component>> components;
};

// Names of an enumeration's values, for enumerations that authored data names.
template <class E>
struct EnumNames {
    static constexpr bool defined = false;
};

// How a record type (catalogue data held by reference) names itself.
template <class R>
struct RecordTraits;  // specialise with: static std::string name(const R&);

// A callable for the reflection's own lambdas, which capture a member pointer
// at most: a plain function pointer beside the lambda's bytes. Unlike
// std::function it adds, per lambda type, one small function and no vtable,
// copy or destroy code or type name (a few thousand lambdas in all).
template <class Sig>
class Thunk;

template <class R, class... A>
class Thunk<R(A...)> {
public:
    Thunk() = default;
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Thunk>>>
    Thunk(F f) {  // implicit, so that a lambda is assigned as to a std::function
        static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                      "a Thunk holds lambdas that capture only plain values");
        static_assert(sizeof(F) <= sizeof(bytes_) && alignof(F) <= alignof(std::max_align_t),
                      "a Thunk holds lambdas that capture a member pointer at most");
        ::new (static_cast<void*>(bytes_)) F(f);
        call_ = [](const unsigned char* bytes, A... args) -> R {
            return (*std::launder(reinterpret_cast<const F*>(bytes)))(std::forward<A>(args)...);
        };
    }
    explicit operator bool() const { return call_ != nullptr; }
    R operator()(A... args) const { return call_(bytes_, std::forward<A>(args)...); }

private:
    R (*call_)(const unsigned char*, A...) = nullptr;
    alignas(std::max_align_t) unsigned char bytes_[2 * sizeof(void*)] = {};
};

using Arg = std::variant<std::monostate, bool, std::int32_t, float, std::string>;
enum class ArgKind { None, Bool, Int, Float, String };

struct FieldInfo {
    std::string name;
    Thunk<void(Component&, const Json&, LoadContext&)> load;
    Thunk<Json(const Component&)> inspect;
    Thunk<void(Component&, const RefMap&)> remap;  // reference fields only
    Thunk<void(Component&)> dropRefs;              // object and component references only
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    Thunk<void(Component&, const Arg&)> call;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::shared_ptr<Component> (*create)() = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* field(std::string_view n) const;
    const OperationInfo* operation(std::string_view n) const;
    bool isA(const TypeInfo& other) const;
};

// Every component type that authored screens may name.
class TypeRegistry {
public:
    static TypeRegistry& instance();
    template <class T>
    void add() { add(T::type()); }
    void add(const TypeInfo& info);
    const TypeInfo* find(std::string_view name) const;

private:
    std::unordered_map<std::string, const TypeInfo*> types_;
};

// ---- value codecs -------------------------------------------------------

std::string jsonTypeName(const Json& j);
// A value as a message shows it, at most `limit` characters. A list or an
// object is described by its size, never walked: stored values can be nested
// deeper than any recursion can follow.
std::string shortJson(const Json& j, std::size_t limit = 60);
[[noreturn]] void badValue(const std::string& expected, const Json& j);

template <class T, class = void>
struct FieldCodec;

template <>
struct FieldCodec<std::int32_t> {
    static void load(std::int32_t& v, const Json& j, LoadContext&) {
        if (!j.is_number_integer()) badValue("an integer", j);
        auto x = j.get<std::int64_t>();
        if (x < INT32_MIN || x > INT32_MAX) badValue("a 32-bit integer", j);
        v = static_cast<std::int32_t>(x);
    }
    static Json inspect(std::int32_t v) { return v; }
};

template <>
struct FieldCodec<float> {
    static void load(float& v, const Json& j, LoadContext&) {
        if (!j.is_number()) badValue("a number", j);
        v = j.get<float>();
    }
    static Json inspect(float v) { return v; }
};

template <>
struct FieldCodec<bool> {
    static void load(bool& v, const Json& j, LoadContext&) {
        if (!j.is_boolean()) badValue("true or false", j);
        v = j.get<bool>();
    }
    static Json inspect(bool v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static void load(std::string& v, const Json& j, LoadContext&) {
        if (!j.is_string()) badValue("a text", j);
        v = j.get<std::string>();
    }
    static Json inspect(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Color> {
    static void load(Color& v, const Json& j, LoadContext&) {
        if (!j.is_string() || !Color::parse(j.get<std::string>(), v)) badValue("a colour \"#RRGGBB\"", j);
    }
    static Json inspect(const Color& v) { return v.hex(); }
};

template <>
struct FieldCodec<Vec2> {
    static void load(Vec2& v, const Json& j, LoadContext&) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) badValue("[x, y]", j);
        v = {j[0].get<float>(), j[1].get<float>()};
    }
    static Json inspect(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void load(E& v, const Json& j, LoadContext&) {
        if (j.is_number_integer()) {
            v = static_cast<E>(j.get<int>());
            return;
        }
        if constexpr (EnumNames<E>::defined) {
            if (j.is_string()) {
                for (auto& [n, value] : EnumNames<E>::list())
                    if (n == j.get<std::string>()) {
                        v = static_cast<E>(value);
                        return;
                    }
            }
        }
        badValue("one of the enumeration's values", j);
    }
    static Json inspect(E v) { return static_cast<int>(v); }
};

template <>
struct FieldCodec<const Picture*> {
    static void load(const Picture*& v, const Json& j, LoadContext& ctx) {
        if (j.is_null()) { v = nullptr; return; }
        if (!j.is_string()) badValue("a picture name", j);
        v = ctx.picture(j.get<std::string>());
    }
    static Json inspect(const Picture* v) { return v ? Json(v->id) : Json(nullptr); }
};

template <>
struct FieldCodec<const AudioClip*> {
    static void load(const AudioClip*& v, const Json& j, LoadContext& ctx) {
        if (j.is_null()) { v = nullptr; return; }
        if (!j.is_string()) badValue("a sound name", j);
        v = ctx.clip(j.get<std::string>());
    }
    static Json inspect(const AudioClip* v) { return v ? Json(v->id) : Json(nullptr); }
};

// Reference codecs are defined in object.h, once ScreenObject and Component are complete.
template <class T>
struct FieldCodec<std::vector<T>> {
    static void load(std::vector<T>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) badValue("a list", j);
        v.clear();
        v.reserve(j.size());
        for (auto& e : j) {
            T item{};
            FieldCodec<T>::load(item, e, ctx);
            v.push_back(std::move(item));
        }
    }
    static Json inspect(const std::vector<T>& v) {
        Json out = Json::array();
        for (auto& e : v) out.push_back(FieldCodec<T>::inspect(e));
        return out;
    }
};

void remapRef(std::shared_ptr<ScreenObject>& ref, const RefMap& map);

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& field(std::string name, M T::*member);

    TypeBuilder& op(std::string name, void (T::*fn)()) {
        info_.operations.push_back({std::move(name), ArgKind::None,
                                    [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    TypeBuilder& op(std::string name, void (T::*fn)(bool)) { return op1<bool>(std::move(name), ArgKind::Bool, fn); }
    TypeBuilder& op(std::string name, void (T::*fn)(std::int32_t)) {
        return op1<std::int32_t>(std::move(name), ArgKind::Int, fn);
    }
    TypeBuilder& op(std::string name, void (T::*fn)(float)) { return op1<float>(std::move(name), ArgKind::Float, fn); }
    TypeBuilder& op(std::string name, void (T::*fn)(const std::string&)) {
        return op1<std::string>(std::move(name), ArgKind::String, fn);
    }

    // Takes the fields and operations of a base component type.
    template <class Base>
    TypeBuilder& inherit() {
        const TypeInfo& b = Base::type();
        info_.base = &b;
        for (auto& f : b.fields) info_.fields.push_back(f);
        for (auto& o : b.operations) info_.operations.push_back(o);
        return *this;
    }

private:
    template <class A, class F>
    TypeBuilder& op1(std::string name, ArgKind kind, F fn) {
        info_.operations.push_back({std::move(name), kind, [fn](Component& c, const Arg& a) {
                                        const A* v = std::get_if<A>(&a);
                                        (static_cast<T&>(c).*fn)(v ? *v : A{});
                                    }});
        return *this;
    }
    TypeInfo& info_;
};

}  // namespace engine
