/*
 * Writes and reads comma-separated text. QuoteCsvField and CsvField build single fields for
 * output. SplitCsv is a one-pass state machine over bytes that tracks whether it is inside quotes
 * and whether the current record has begun.
 */
#include "base/CsvText.h"

namespace orza {

std::string QuoteCsvField(std::string_view text)
{
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    for (char c : text) {
        if (c == '"')
            result += '"';
        result += c;
    }
    result += '"';
    return result;
}

std::string CsvField(std::string_view text)
{
    // Only these four bytes force quotes; leading or trailing blanks are written bare.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    return QuoteCsvField(text);
}

std::vector<std::vector<std::string>> SplitCsv(std::string_view text)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool inQuotes = false;
    bool pending = false; // something of the current record has been read

    const auto endRecord = [&] {
        record.push_back(std::move(field));
        field.clear();
        records.push_back(std::move(record));
        record.clear();
        pending = false;
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inQuotes) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                inQuotes = false;
            }
            continue;
        }
        switch (c) {
        // A quote opens quoted mode even in the middle of a field, so ab"c,d"e reads as the single
        // field abc,de.
        case '"':
            inQuotes = true;
            pending = true;
            break;
        case ',':
            record.push_back(std::move(field));
            field.clear();
            pending = true;
            break;
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            endRecord();
            break;
        case '\n':
            endRecord();
            break;
        default:
            field += c;
            pending = true;
        }
    }
    // pending keeps a record that read only "" or ended in a comma. For example, a, gives the
    // field a and an empty one, while empty text gives no record at all.
    if (pending || !field.empty() || !record.empty())
        endRecord();
    return records;
}

} // namespace orza
