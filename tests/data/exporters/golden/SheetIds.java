// Definitions for sprite sheet sheet
// Created with {host}

// $Atlasmith:SmartUpdate:0123456789abcdef0123456789abcdef$

package com.example.game;

public interface SheetIds
{
	public static final int ZED_ID = 0;
	public static final int ANIM_RUN_ID = 1;
	public static final int HERO_COPY_ID = 2;
	public static final int HERO_ID = 3;
	public static final int WALK_ID = 4;
}
