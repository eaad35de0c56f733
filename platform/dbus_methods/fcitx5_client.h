#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/dbus_methods/bus_input_context.h"
#include "platform/dbus_methods/bus_method_client.h"

namespace platform {

// fcitx5, reached on the session bus: an input context of the program's, made whenever fcitx5
// runs on the bus (again after it restarts), that shows its composition through the program and,
// where fcitx5 hands its panel to the program, its candidates.
class Fcitx5Client final : public BusMethodClient {
  public:
    // Starts connecting to the session bus at `address`; null where it cannot be reached.
    // `display` names the X display the window is on.
    static std::unique_ptr<Fcitx5Client> Connect(const std::string& address,
                                                 const std::string& display,
                                                 MethodListener& listener);

    bool IsReady() const override { return context_.IsMade(); }
    void SetFocus(bool focused) override { context_.SetFocus(focused); }
    void SetCursor(int x, int y, int width, int height) override {
        context_.SetCursor(x, y, width, height);
    }
    void Reset() override { context_.Tell("Reset"); }
    void ProcessKey(const MethodKey& key, WaitingKeys::Number number) override;
    BusConnection& Connection() override { return *connection_; }
    std::uint64_t Deadline() override;
    bool Process() override;
    bool IsSilent() const override { return context_.IsSilent(); }
    void GiveUp() override {
        Reset();
        context_.Mute();
    }
    bool AwaitsLateAnswers() override { return connection_->Process() && context_.AwaitsAnswers(); }

  private:
    Fcitx5Client(std::unique_ptr<BusConnection> connection, std::string display,
                 MethodListener& listener);
    void AskForContext();
    void TakeContext(sd_bus_message* reply, unsigned owner);
    bool TakeLateContext(sd_bus_message* message);
    void Take(sd_bus_message* message);
    void TakeOwnerChange(sd_bus_message* message);
    void TakePreedit(sd_bus_message* message);
    void TakePanel(sd_bus_message* message);
    void LoseContext();

    std::unique_ptr<BusConnection> connection_;
    BusInputContext context_;
    std::string display_;
    MethodListener& listener_;
    // How many times fcitx5 came or went: a context made by an fcitx5 since gone or replaced is
    // not taken.
    unsigned owner_changes_ = 0;
    // A context is asked of the fcitx5 there now, and its answer awaited, in its time or after:
    // one ask at a time, so that an fcitx5 slow to answer is not asked anew meanwhile.
    bool asking_ = false;
    // The asks past their patience whose answers may come still (by their calls' cookies), and
    // the owner changes they were asked at.
    std::map<std::uint64_t, unsigned> late_asks_;
    // When a context fcitx5 could not make is asked for again (UINT64_MAX: none is to be).
    std::uint64_t ask_again_at_ = UINT64_MAX;
    bool refused_ = false;
};

}  // namespace platform
