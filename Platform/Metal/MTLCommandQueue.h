/*
 * A command queue hands out command buffers bound to one device, carries a label, and counts the
 * buffers committed through it.
 */
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

class MTLCommandBuffer;
class MTLDevice;

class MTLCommandQueue : public std::enable_shared_from_this<MTLCommandQueue> {
public:
    explicit MTLCommandQueue(std::shared_ptr<MTLDevice> device) : m_device(std::move(device)) { }

    const std::shared_ptr<MTLDevice>& device() const { return m_device; }
    std::shared_ptr<MTLCommandBuffer> commandBuffer();

    const std::string& label() const { return m_label; }
    void setLabel(std::string label) { m_label = std::move(label); }

    // Command buffers committed through this queue so far: the work a host has sent, for diagnostics.
    std::size_t committedCount() const { return m_committedCount.load(); }

private:
    // Lets MTLCommandBuffer::commit bump m_committedCount directly.
    friend class MTLCommandBuffer;

    std::shared_ptr<MTLDevice> m_device;
    std::string m_label;
    // Atomic, so commits made on different threads count without a lock.
    std::atomic<std::size_t> m_committedCount { 0 };
};
