// The base directories on Windows: the known folders each directory comes
// from, and the running system's folders (Wine's, in this run).
#include <windows.h>
#include <knownfolders.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "areas/windows/known_folders.hpp"
#include "sash/util/windows/wide_text.hpp"

namespace {

// Each known folder answers with a path that names it.
std::optional<std::string> named_folder(const GUID& id) {
  // The table holds addresses of the system's GUID constants; the lookup compares their values, so
  // it also works when the caller passes a copy.
  const std::pair<const GUID*, const char*> names[] = {
      {&FOLDERID_Profile, "C:\\Profile"},         {&FOLDERID_RoamingAppData, "C:\\Roaming"},
      {&FOLDERID_LocalAppData, "C:\\Local"},      {&FOLDERID_Fonts, "C:\\Fonts"},
      {&FOLDERID_Desktop, "C:\\Desktop"},         {&FOLDERID_Documents, "C:\\Documents"},
      {&FOLDERID_Downloads, "C:\\Downloads"},     {&FOLDERID_Music, "C:\\Music"},
      {&FOLDERID_Pictures, "C:\\Pictures"},       {&FOLDERID_Public, "C:\\Public"},
      {&FOLDERID_Videos, "C:\\Videos"},
  };
  for (const auto& [known, name] : names)
    if (IsEqualGUID(*known, id)) return name;
  return std::nullopt;  // Templates: a folder the system does not have
}

// The lookup is passed in, so the mapping is tested without the machine's real folders. Several
// directories share a source: data and config both come from the roaming folder, while local_data,
// cache and state all come from the local one.
TEST(WindowsKnownFolders, EachDirectoryComesFromItsKnownFolder) {
  const sash::BaseDirectories d =
      sash::windows::base_directories_from_known_folders(named_folder, "C:\\Temp", "C:\\Program", "D:\\work");
  EXPECT_EQ(d.home, "C:\\Profile");
  EXPECT_EQ(d.data, "C:\\Roaming");
  EXPECT_EQ(d.config, "C:\\Roaming");
  EXPECT_EQ(d.local_data, "C:\\Local");
  EXPECT_EQ(d.cache, "C:\\Local");
  EXPECT_EQ(d.state, "C:\\Local");
  EXPECT_EQ(d.font, "C:\\Fonts");
  EXPECT_EQ(d.temp, "C:\\Temp");
  // No known folder stands behind these two: bin stays an empty string and runtime stays unset.
  EXPECT_EQ(d.bin, "");
  EXPECT_FALSE(d.runtime);
  EXPECT_EQ(d.executable_dir, "C:\\Program");
  EXPECT_EQ(d.current, "D:\\work");
  // The keys are singular and not always the system's word: Music is filed under "audio".
  // Comparing whole maps also catches an unexpected extra key.
  const std::map<std::string, std::string, std::less<>> user{
      {"desktop", "C:\\Desktop"}, {"document", "C:\\Documents"}, {"download", "C:\\Downloads"},
      {"audio", "C:\\Music"},     {"picture", "C:\\Pictures"},   {"public", "C:\\Public"},
      {"video", "C:\\Videos"}};
  EXPECT_EQ(d.user, user);  // no "template": the system had none
}

bool is_absolute_windows_path(const std::string& path) {
  // The length is tested first so that the indexing stays in range. "C:\" passes; "C:x", "C:/x"
  // and "\\server" do not.
  return path.size() >= 3 && path[1] == ':' && path[2] == '\\';
}

TEST(WindowsKnownFolders, TheSystemAnswersAbsoluteFoldersOfThisUser) {
  const sash::BaseDirectories d = sash::system_base_directories();
  for (const std::string* path : {&d.home, &d.data, &d.local_data, &d.temp, &d.font, &d.current})
    EXPECT_TRUE(is_absolute_windows_path(*path)) << *path;
  // This holds where the user's folders lie inside the profile; a folder redirected to another
  // drive would fail here.
  EXPECT_TRUE(d.data.starts_with(d.home)) << d.data;
  EXPECT_TRUE(d.local_data.starts_with(d.home)) << d.local_data;
  EXPECT_NE(d.data, d.local_data);
  // The text is UTF-8, whereas std::filesystem on Windows reads a narrow string in the active code
  // page, so it is widened first.
  EXPECT_TRUE(std::filesystem::is_directory(sash::windows::to_wide(d.temp))) << d.temp;
  ASSERT_TRUE(d.user.contains("document"));
  EXPECT_TRUE(d.user.at("document").starts_with(d.home)) << d.user.at("document");

  // The program's folder is where this test program is.
  wchar_t module[MAX_PATH];
  // The returned length leaves out the terminator, and 0 means failure.
  const DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(d.executable_dir,
            sash::windows::to_utf8(std::filesystem::path(std::wstring(module, n)).parent_path().native()));
}

TEST(WindowsWideText, Utf8RoundTripsThroughUtf16) {
  // The text has characters of one, two, three and four UTF-8 bytes. The last, U+1F600, lies
  // outside the 16-bit range and becomes a surrogate pair in UTF-16.
  const std::string text = "Ada \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
  const std::wstring wide = sash::windows::to_wide(text);
  EXPECT_EQ(wide, L"Ada \u00e9t\u00e9 \u20ac \U0001F600");
  EXPECT_EQ(sash::windows::to_utf8(wide), text);
  EXPECT_EQ(sash::windows::to_wide(""), L"");
  // A byte that is not valid UTF-8 becomes the replacement character instead of an error.
  EXPECT_EQ(sash::windows::to_wide("\xFF"), L"\uFFFD");
}

TEST(WindowsWideText, SystemErrorsReadAsTextAndNumber) {
  // The system's wording can vary with its language, so only a non-empty start and the number at
  // the end are checked.
  EXPECT_EQ(sash::windows::os_error_text(ERROR_FILE_NOT_FOUND).substr(0, 1).empty(), false);
  EXPECT_TRUE(sash::windows::os_error_text(ERROR_FILE_NOT_FOUND).ends_with(" (os error 2)"))
      << sash::windows::os_error_text(ERROR_FILE_NOT_FOUND);
}

}  // namespace
