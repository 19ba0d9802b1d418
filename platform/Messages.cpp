/*
 * Holds the wording of messages shared by several callers. The refusal goes through the platform's
 * own message box as an error with only an OK button.
 */
#include "platform/Messages.h"

#include "platform/Prompts.h"

namespace orza {

void ShowNewerVersionRefusal(Prompts& prompts)
{
    // Each "\r" is a line break in the dialog text.
    prompts.PlatformMessage("このデータはより新しいバージョンのOrza家計簿で\r"
                            "作成されているため、このバージョンでは読めません。\r"
                            "作者のホームページから最新版のOrza家計簿を入手\r"
                            "して下さい。",
                            MsgType::Error, Btn::OK);
}

std::string UnreadableSettingsMessage(const std::string& bookName)
{
    return "家計簿「" + bookName + "」の設定ファイルを読み込めませんでした。";
}

} // namespace orza
