// PCRE2 (16-bit code units) behind a small class: compiles once, matches
// QString data directly, and bounds the work of a single match so that a
// pathological pattern ends with an error instead of hanging the run.
#define PCRE2_CODE_UNIT_WIDTH 16
#include "pattern.h"

#include <pcre2.h>

namespace orvel {

namespace {

// Limits for one match: backtracking steps, nesting depth, and heap (KiB).
constexpr uint32_t MatchLimit = 5'000'000;
constexpr uint32_t DepthLimit = 100'000;
constexpr uint32_t HeapLimitKiB = 64 * 1024;

QString pcreMessage(int code)
{
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, 256);
    if (length < 0)
        return QStringLiteral("pattern error %1").arg(code);
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), length);
}

}  // namespace

struct Pattern::Impl {
    pcre2_code *code = nullptr;
    pcre2_match_context *context = nullptr;
    bool jit = false;
    mutable PatternError error;
    // Room for the offsets of one match, made by the first match and used
    // by every later one.
    mutable pcre2_match_data *data = nullptr;

    ~Impl()
    {
        pcre2_match_data_free(data);
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }
};

Pattern::Pattern(const QString &pattern, bool caseInsensitive, bool multiline)
    : impl_(std::make_unique<Impl>())
{
    uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_ALT_BSUX;
    if (caseInsensitive)
        options |= PCRE2_CASELESS;
    options |= multiline ? PCRE2_MULTILINE : PCRE2_DOLLAR_ENDONLY;

    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.constData()),
                                PCRE2_SIZE(pattern.size()), options, &errorCode,
                                &errorOffset, nullptr);
    if (!impl_->code) {
        impl_->error = {errorCode, pcreMessage(errorCode)};
        return;
    }
    impl_->jit = pcre2_jit_compile(impl_->code, PCRE2_JIT_COMPLETE) == 0;
    impl_->context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(impl_->context, MatchLimit);
    pcre2_set_depth_limit(impl_->context, DepthLimit);
    pcre2_set_heap_limit(impl_->context, HeapLimitKiB);
}

Pattern::~Pattern() = default;
Pattern::Pattern(Pattern &&) noexcept = default;

bool Pattern::isValid() const { return impl_ && impl_->code; }

const PatternError &Pattern::error() const { return impl_->error; }

std::optional<Pattern::Match> Pattern::match(const QString &subject, qsizetype from) const
{
    if (!isValid() || from < 0 || from > subject.size())
        return std::nullopt;
    impl_->error = {};
    if (!impl_->data)
        impl_->data = pcre2_match_data_create_from_pattern(impl_->code, nullptr);
    pcre2_match_data *data = impl_->data;
    const auto *units = reinterpret_cast<PCRE2_SPTR>(subject.constData());
    int rc = pcre2_match(impl_->code, units, PCRE2_SIZE(subject.size()), PCRE2_SIZE(from), 0,
                         data, impl_->context);
    // The JIT stack is small; a deep but legitimate match gets a second
    // chance with the interpreter, which honours the same limits.
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
        rc = pcre2_match(impl_->code, units, PCRE2_SIZE(subject.size()), PCRE2_SIZE(from),
                         PCRE2_NO_JIT, data, impl_->context);

    std::optional<Match> found;
    if (rc > 0) {
        const PCRE2_SIZE *offsets = pcre2_get_ovector_pointer(data);
        const uint32_t pairs = pcre2_get_ovector_count(data);
        Match m;
        m.start = qsizetype(offsets[0]);
        m.end = qsizetype(offsets[1]);
        for (uint32_t i = 0; i < pairs; ++i) {
            const PCRE2_SIZE a = offsets[2 * i], b = offsets[2 * i + 1];
            m.groups << (a == PCRE2_UNSET ? QString() : subject.mid(qsizetype(a), qsizetype(b - a)));
        }
        found = std::move(m);
    } else if (rc != PCRE2_ERROR_NOMATCH) {
        impl_->error = {rc, pcreMessage(rc)};
    }
    return found;
}

}  // namespace orvel
