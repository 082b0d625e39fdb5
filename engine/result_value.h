// それ, and the value a procedure gives back: a text, or a whole number
// whose text is written only when it is asked for, so that a number handed
// back by a call is neither written out nor read again on its way.
#pragma once

#include "number_text.h"

#include <QString>
#include <optional>

namespace orvel {

class ResultValue {
public:
    ResultValue() = default;
    ResultValue(QString text) : text_(std::move(text)) {}
    ResultValue &operator=(QString text)
    {
        text_ = std::move(text);
        whole_.reset();
        return *this;
    }
    // `number` is a plain whole number (isPlainWhole): its text is the one
    // numberToText writes.
    static ResultValue wholeNumber(double number)
    {
        ResultValue value;
        value.whole_ = number;
        return value;
    }

    void clear()
    {
        text_.clear();
        whole_.reset();
    }
    bool isEmpty() const { return !whole_ && text_.isEmpty(); }
    // The whole number the value is, when it is kept as one.
    const std::optional<double> &wholeNumber() const { return whole_; }
    QString text() const & { return whole_ ? numberToText(*whole_) : text_; }
    QString text() && { return whole_ ? numberToText(*whole_) : std::move(text_); }

private:
    QString text_;                 // empty while whole_ is set
    std::optional<double> whole_;  // set: the value is this whole number
};

}  // namespace orvel
