#include "ui/alarm_codes.h"

#include "core/load_tables.h"

namespace kelvora {

std::int16_t alarmCodeOf(const DeviceStatus& status, ComCode comError) {
  if (comError != ComCode::Ok) return alarmCode(comError);
  // Later tests override earlier ones, so OverHeat ranks highest.
  std::int16_t code = alarmCode(ComCode::Ok);
  if (isTrue(status.WrongVolt)) code = kAlarmWrongVolt;
  if (isTrue(status.OverPower)) code = kAlarmOverPower;
  if (isTrue(status.OverVolt)) code = kAlarmOverVolt;
  if (isTrue(status.OverHeat)) code = kAlarmOverHeat;
  return code;
}

namespace {

// What each communication error means, for the operator at the bench. Each
// shows from the fourth failure in a row, and the first good reply clears it.
const char* comErrorTip(std::int16_t code) {
  switch (code) {
    case alarmCode(ComCode::PortFailed):
      return "COM Err 1: シリアルポートを使えません（4 回続けて開けない・書けない）。\n"
             "COMポートの番号（設定画面の共通設定）、USB-シリアル変換器がつながっているか、\n"
             "ほかのプログラムがそのポートを使っていないかを確かめてください。";
    case alarmCode(ComCode::NoReply):
      return "COM Err 2: 負荷から応答がありません（4 回続けて 500 ms 以内に返事がありません）。\n"
             "負荷の電源、RS-232 ケーブル、負荷のアドレスとボーレートが\n"
             "設定画面の共通設定と合っているかを確かめてください。";
    case alarmCode(ComCode::Mismatch):
      return "COM Err 3: 負荷は応答しますが、送った設定を読み返すと 4 回続けて違います。\n"
             "負荷が PC から操作できる状態か、設定値が負荷の範囲内か、\n"
             "同じアドレスの負荷がほかにないかを確かめてください。";
    default: return "";
  }
}

}  // namespace

AlarmLook alarmLookOf(std::int16_t code) { return {alarmCaption(code), isAlarm(code), comErrorTip(code)}; }

}  // namespace kelvora
