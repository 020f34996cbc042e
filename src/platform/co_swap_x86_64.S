/* Saves the running cothread's callee-saved state into `from` and resumes `to`.
   void lorvek_co_swap(cothread_block* to, cothread_block* from)   (System V: rdi = to, rsi = from)
   Save area: sp 0, rbp 8, rbx 16, r12 24, r13 32, r14 40, r15 48, mxcsr 56, x87 control word 60.
   The saved sp points at the resume address, so `ret` resumes the target. */
#if defined(__x86_64__) && !defined(LORVEK_CO_UCONTEXT)
    .text
    .globl lorvek_co_swap
    .hidden lorvek_co_swap
    .type lorvek_co_swap, @function
    .p2align 4
lorvek_co_swap:
    .cfi_startproc
    movq    %rsp, 0(%rsi)
    movq    %rbp, 8(%rsi)
    movq    %rbx, 16(%rsi)
    movq    %r12, 24(%rsi)
    movq    %r13, 32(%rsi)
    movq    %r14, 40(%rsi)
    movq    %r15, 48(%rsi)
    stmxcsr 56(%rsi)
    fnstcw  60(%rsi)
    movq    0(%rdi), %rsp
    movq    8(%rdi), %rbp
    movq    16(%rdi), %rbx
    movq    24(%rdi), %r12
    movq    32(%rdi), %r13
    movq    40(%rdi), %r14
    movq    48(%rdi), %r15
    ldmxcsr 56(%rdi)
    fldcw   60(%rdi)
    ret
    .cfi_endproc
    .size lorvek_co_swap, .-lorvek_co_swap
#endif
    .section .note.GNU-stack, "", @progbits
