#include "engine/base/JsonReader.h"

#include <fmt/format.h>

#include <vector>

#include "engine/base/BoundedFile.h"

namespace eng {
namespace {

using Json = nlohmann::json;

// A first pass over the text that builds nothing: it follows where it is in the document, so that a
// fault can be named by its path, and stops as soon as the nesting is too deep.
class CheckingReader : public nlohmann::json_sax<Json> {
public:
    explicit CheckingReader(int maxDepth) : maxDepth_(maxDepth) {}

    std::string error;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(false); }
    bool key(string_t& k) override {
        frames_.back().key = k;
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string& lastToken,
                     const nlohmann::detail::exception& e) override {
        // A number that does not fit a double is the one fault the parser reports as out of range.
        if (e.id == 406)
            error = at(fmt::format("the number {} is too large", lastToken));
        else
            error = at(fmt::format("malformed JSON: {}", withoutPrefix(e.what())));
        return false;
    }

private:
    struct Frame {
        bool array;
        size_t index = 0;
        std::string key;
    };

    // Where the next value goes: "objects[2].name".
    std::string path() const {
        std::string s;
        for (const Frame& f : frames_) {
            if (f.array) {
                s += fmt::format("[{}]", f.index);
            } else if (!f.key.empty()) {
                if (!s.empty()) s += '.';
                s += f.key;
            }
        }
        return s;
    }
    std::string at(const std::string& what) const {
        std::string p = path();
        return p.empty() ? what : p + ": " + what;
    }
    static std::string withoutPrefix(const char* what) {
        std::string_view s(what);
        if (s.starts_with("[json.exception.")) {
            if (size_t end = s.find("] "); end != std::string_view::npos) s.remove_prefix(end + 2);
        }
        return std::string(s);
    }

    bool value() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
        return true;
    }
    bool open(bool array) {
        if (static_cast<int>(frames_.size()) >= maxDepth_) {
            error = at(fmt::format("nested deeper than {} levels", maxDepth_));
            return false;
        }
        frames_.push_back({array});
        return true;
    }
    bool close() {
        frames_.pop_back();
        return value();
    }

    int maxDepth_;
    std::vector<Frame> frames_;
};

}  // namespace

std::optional<nlohmann::json> parseJson(std::string_view text, int maxDepth, std::string& error) {
    CheckingReader check(maxDepth);
    if (!Json::sax_parse(text, &check)) {
        error = check.error.empty() ? "malformed JSON" : check.error;
        return std::nullopt;
    }
    // The text is known to be sound now, so this pass cannot fail.
    Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        error = "malformed JSON";
        return std::nullopt;
    }
    return doc;
}

std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, size_t maxBytes, int maxDepth,
                                           std::string& error) {
    auto text = readBoundedFile(file, maxBytes, error);
    if (!text) return std::nullopt;
    auto doc = parseJson(*text, maxDepth, error);
    if (!doc) error = fmt::format("{}: {}", file.string(), error);
    return doc;
}

}  // namespace eng
