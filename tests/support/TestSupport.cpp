/*
 * Creates unique temporary folders that delete themselves, finds the test fixtures folder, and
 * reads or writes whole files as raw bytes.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace orza::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "orza-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so on success the pattern string is the path of the
    // new folder.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path FixturesDir()
{
    if (const char* dir = std::getenv("ORZA_FIXTURES"))
        return dir;
    // Without ORZA_FIXTURES this is tests/fixtures, two levels up from this source file's path.
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures";
}

std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace orza::test
