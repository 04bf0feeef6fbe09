; The colour bands' raster loop as a DOS program of its own, for running an
; emulator beside the window: in text mode 3, DAC register 0 gets a new colour
; of 64-step ramps at each scan line, the ramps moving a step each frame,
; until a key; then it waits for a second key, as the title screen waits for
; Enter, and ends. Assemble: nasm -f bin -o BANDS.COM window_bands_dos.asm
        org 100h
        mov ax, 0003h           ; text mode 3
        int 10h
        xor bx, bx              ; the ramps' step at the top of the frame
frame:  mov dx, 3DAh
.out:   in al, dx               ; out of the vertical retrace first
        test al, 8
        jnz .out
.into:  in al, dx               ; then into the next one
        test al, 8
        jz .into
        mov si, bx
        mov cx, 400             ; scan lines shown
line:   mov dx, 3DAh
.shown: in al, dx               ; the line's dots being shown
        test al, 1
        jnz .shown
.blank: in al, dx               ; until its horizontal blank
        test al, 1
        jz .blank
        mov dx, 3C8h
        xor al, al
        out dx, al              ; DAC register 0
        inc dx
        mov ax, si
        and al, 63
        out dx, al              ; red: up the ramp
        xor al, 63
        out dx, al              ; green: down the ramp
        mov ax, si
        shr ax, 1
        and al, 63
        out dx, al              ; blue: at half the speed
        inc si
        loop line
        inc bx
        mov ah, 01h             ; a key?
        int 16h
        jz frame
        xor ah, ah              ; taken
        int 16h
        mov dx, 3C8h            ; DAC 0 black again
        xor al, al
        out dx, al
        inc dx
        out dx, al
        out dx, al
        out dx, al
        xor ah, ah              ; waiting for the second key
        int 16h
        mov ax, 4C00h
        int 21h
