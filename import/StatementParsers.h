#pragma once
// The parsers of the statement layouts. Each takes the file's lines (CP932
// bytes) and adds records to the document, or fills a general table and
// converts it; true when the statement gave records.

#include <string>
#include <vector>

namespace orza {

class TORZA_ImportDoc;

bool ParseOfx(TORZA_ImportDoc& doc, const std::vector<std::string>& lines);
bool ParseAgurippa(TORZA_ImportDoc& doc, const std::vector<std::string>& lines);
bool ParseJnbCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines);
bool ParseEbkCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines);
bool ParseCitiCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines);
bool ParseSaisonCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines);
bool ParseSbiCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines);
bool ParseUfjCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines);
bool ParseCodedHouseholdCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines);
bool ParseAggregationCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines);
bool ParseHouseholdCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines);
bool ParseTransferAppCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines);
bool ParseOwnCsv(TORZA_ImportDoc& doc, const std::vector<std::string>& lines);

// The rewriting of English bank descriptions into a shop and a Japanese
// description (statements of a foreign bank's Japanese branch).
void ApplyEnglishDescriptionRules(struct ImportRecord& record);

} // namespace orza
