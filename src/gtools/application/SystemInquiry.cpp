/*
 * Binds the abstract interface to its Linux implementation in one place.
 */
#include "SystemInquiry.h"
#include "SystemInquiryLinux.h"

SystemInquiry::~SystemInquiry() = default;

SystemInquiry* SystemInquiry::instance()
{
    static SystemInquiryLinux inquiry;
    return &inquiry;
}
