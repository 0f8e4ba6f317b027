// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Steps views of the AES and RSA windows.

#include "ciphers/steps.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace cipherdesk::ui {

// One block of the CBC chain: P_i XOR C_(i-1), then AES with the key, gives C_i; or, when
// decrypting, AES decryption of C_i, then XOR C_(i-1), gives P_i.
class CbcChainDrawing : public QWidget {
    Q_OBJECT

public:
    CbcChainDrawing(bool encrypt, int aes_bits, QWidget *parent = nullptr);

    // The block, and the block before it (C_(i-1)), or the IV for the first.
    void show_block(const steps::AesBlockRow *block, const QByteArray &previous);

    QSize sizeHint() const override { return {640, 220}; }
    QSize minimumSizeHint() const override { return {360, 170}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool encrypt_;
    int aes_bits_;
    std::optional<steps::AesBlockRow> block_;
    QByteArray previous_;
};

// `message` is what the window showed when the action did not give a result.
std::unique_ptr<QWidget> make_aes_steps_view(const std::shared_ptr<const steps::AesSteps> &steps,
                                             const QString &message);
std::unique_ptr<QWidget> make_rsa_steps_view(const std::shared_ptr<const steps::RsaSteps> &steps,
                                             const QString &message);

}  // namespace cipherdesk::ui
