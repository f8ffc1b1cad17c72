/* The NSF grammar: the blocks and statements of a shader source and what each does to the
   shaders being built (the actions live in NSFParseActions.cpp). */
%define api.prefix {nsf_yy}
%define api.pure full
%define api.token.prefix {TOK_}
%define api.value.type {NSFTokenValue}
%define parse.error custom
%parse-param {NSFParseContext* ctx}
%lex-param {NSFParseContext* ctx}

%code requires {
#include "scenegraph/nsfparser/NSFScanner.h"
#define NSF_YYSTYPE_IS_TRIVIAL 1
#define YYSTYPE_IS_TRIVIAL 1
}

%code {
#include <cstdlib>
#include <cstring>
#include <string>

#include "scenegraph/nsfparser/NSFParseContext.h"
#include "scenegraph/shaderlib/NSBStateNames.h"

#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

static int nsf_yylex(NSF_YYSTYPE* value, NSFParseContext* ctx) { return NSFScanner::NextToken(*ctx, *value); }
static void nsf_yyerror(NSFParseContext* ctx, const char* message) { ctx->SyntaxError(message); }
void NSFRunParser(NSFParseContext& context);

// Drops the look-ahead token already read (its string freed).
#define NSF_DROP_LOOKAHEAD()                                                  \
  do {                                                                        \
    if (yychar != TOK_NSF_YYEMPTY) {                                            \
      yydestruct("Dropping lookahead", YYTRANSLATE(yychar), &yylval, ctx);    \
      yychar = TOK_NSF_YYEMPTY;                                                \
    }                                                                         \
  } while (0)
#define FREE(x) NSFFreeString(x)
}

%destructor { NSFFreeString($$); } <s>

%token EOLN
%token <s> PATH
%token L_ACCOLADE
%token R_ACCOLADE
%token L_PARENTHESE
%token R_PARENTHESE
%token L_BRACKET
%token R_BRACKET
%token L_ANGLEBRACKET
%token R_ANGLEBRACKET
%token OR
%token ASSIGN
%token COMMA
%token UNDERSCORE
%token ASTERIK
%token FORWARDSLASH
%token PLUS
%token MINUS
%token <i> N_HEX
%token <f> N_FLOAT
%token <i> N_INT
%token <s> N_STRING
%token <s> N_QUOTE
%token <i> N_BOOL
%token <i> N_VERSION
%token NSFSHADER
%token ARTIST
%token HIDDEN
%token SAVE
%token ATTRIBUTES
%token GLOBALATTRIBUTES
%token ATTRIB
%token ATTRIB_BOOL
%token ATTRIB_STRING
%token ATTRIB_UINT
%token ATTRIB_FLOAT
%token ATTRIB_POINT2
%token ATTRIB_POINT3
%token ATTRIB_POINT4
%token ATTRIB_MATRIX3
%token ATTRIB_TRANSFORM
%token ATTRIB_COLOR
%token ATTRIB_TEXTURE
%token PACKINGDEF
%token PD_STREAM
%token PD_FIXEDFUNCTION
%token PDP_POSITION
%token PDP_BLENDWEIGHTS
%token PDP_BLENDINDICES
%token PDP_NORMAL
%token PDP_POINTSIZE
%token PDP_COLOR
%token PDP_COLOR2
%token PDP_TEXCOORD0
%token PDP_TEXCOORD1
%token PDP_TEXCOORD2
%token PDP_TEXCOORD3
%token PDP_TEXCOORD4
%token PDP_TEXCOORD5
%token PDP_TEXCOORD6
%token PDP_TEXCOORD7
%token PDP_POSITION2
%token PDP_NORMAL2
%token PDP_TANGENT
%token PDP_BINORMAL
%token PDP_EXTRADATA
%token PDT_FLOAT1
%token PDT_FLOAT2
%token PDT_FLOAT3
%token PDT_FLOAT4
%token PDT_UBYTECOLOR
%token PDT_SHORT1
%token PDT_SHORT2
%token PDT_SHORT3
%token PDT_SHORT4
%token PDT_UBYTE4
%token PDT_NORMSHORT1
%token PDT_NORMSHORT2
%token PDT_NORMSHORT3
%token PDT_NORMSHORT4
%token PDT_NORMPACKED3
%token PDT_PBYTE1
%token PDT_PBYTE2
%token PDT_PBYTE3
%token PDT_PBYTE4
%token PDT_FLOAT2H
%token PDT_NORMUBYTE4
%token PDT_NORMUSHORT2
%token PDT_NORMUSHORT4
%token PDT_UDEC3
%token PDT_NORMDEC3
%token PDT_FLOAT16_2
%token PDT_FLOAT16_4
%token PDTESS_DEFAULT
%token PDTESS_PARTIALU
%token PDTESS_PARTIALV
%token PDTESS_CROSSUV
%token PDTESS_UV
%token PDTESS_LOOKUP
%token PDTESS_LOOKUPPRESAMPLED
%token PDU_POSITION
%token PDU_BLENDWEIGHT
%token PDU_BLENDINDICES
%token PDU_NORMAL
%token PDU_PSIZE
%token PDU_TEXCOORD
%token PDU_TANGENT
%token PDU_BINORMAL
%token PDU_TESSFACTOR
%token PDU_POSITIONT
%token PDU_COLOR
%token PDU_FOG
%token PDU_DEPTH
%token PDU_SAMPLE
%token RENDERSTATES
%token CMDEFINED
%token CMATTRIBUTE
%token CMCONSTANT
%token CMGLOBAL
%token CMOPERATOR
%token VSCONSTANTMAP
%token VSPROGRAM
%token GSCONSTANTMAP
%token GSPROGRAM
%token PSCONSTANTMAP
%token PSPROGRAM
%token PROGRAM
%token ENTRYPOINT
%token SHADERTARGET
%token SOFTWAREVP
%token BONEMATRIX3
%token BONEMATRIX4
%token SKINBONEMATRIX3
%token SKINBONEMATRIX4
%token REQUIREMENTS
%token VSVERSION
%token GSVERSION
%token PSVERSION
%token USERVERSION
%token PLATFORM
%token BONESPERPARTITION
%token BINORMALTANGENTMETHOD
%token BINORMALTANGENTUVSOURCE
%token NBTMETHOD_NONE
%token NBTMETHOD_NI
%token NBTMETHOD_MAX
%token NBTMETHOD_ATI
%token USERDEFINEDDATA
%token IMPLEMENTATION
%token CLASSNAME
%token PASS
%token STAGE
%token TSS_TEXTURE
%token TSS_COLOROP
%token TSS_COLORARG0
%token TSS_COLORARG1
%token TSS_COLORARG2
%token TSS_ALPHAOP
%token TSS_ALPHAARG0
%token TSS_ALPHAARG1
%token TSS_ALPHAARG2
%token TSS_RESULTARG
%token TSS_CONSTANT_DEPRECATED
%token TSS_BUMPENVMAT00
%token TSS_BUMPENVMAT01
%token TSS_BUMPENVMAT10
%token TSS_BUMPENVMAT11
%token TSS_BUMPENVLSCALE
%token TSS_BUMPENVLOFFSET
%token TSS_TEXCOORDINDEX
%token TSS_TEXTURETRANSFORMFLAGS
%token TSS_TEXTRANSMATRIX
%token TTFF_DISABLE
%token TTFF_COUNT1
%token TTFF_COUNT2
%token TTFF_COUNT3
%token TTFF_COUNT4
%token TTFF_PROJECTED
%token PROJECTED
%token USEMAPINDEX
%token INVERSE
%token TRANSPOSE
%token TTSRC_GLOBAL
%token TTSRC_CONSTANT
%token TT_WORLD_PARALLEL
%token TT_WORLD_PERSPECTIVE
%token TT_WORLD_SPHERE_MAP
%token TT_CAMERA_SPHERE_MAP
%token TT_SPECULAR_CUBE_MAP
%token TT_DIFFUSE_CUBE_MAP
%token TCI_PASSTHRU
%token TCI_CAMERASPACENORMAL
%token TCI_CAMERASPACEPOSITION
%token TCI_CAMERASPACEREFLECT
%token TCI_SPHEREMAP
%token TOP_DISABLE
%token TOP_SELECTARG1
%token TOP_SELECTARG2
%token TOP_MODULATE
%token TOP_MODULATE2X
%token TOP_MODULATE4X
%token TOP_ADD
%token TOP_ADDSIGNED
%token TOP_ADDSIGNED2X
%token TOP_SUBTRACT
%token TOP_ADDSMOOTH
%token TOP_BLENDDIFFUSEALPHA
%token TOP_BLENDTEXTUREALPHA
%token TOP_BLENDFACTORALPHA
%token TOP_BLENDTEXTUREALPHAPM
%token TOP_BLENDCURRENTALPHA
%token TOP_PREMODULATE
%token TOP_MODULATEALPHA_ADDCOLOR
%token TOP_MODULATECOLOR_ADDALPHA
%token TOP_MODULATEINVALPHA_ADDCOLOR
%token TOP_MODULATEINVCOLOR_ADDALPHA
%token TOP_BUMPENVMAP
%token TOP_BUMPENVMAPLUMINANCE
%token TOP_DOTPRODUCT3
%token TOP_MULTIPLYADD
%token TOP_LERP
%token TA_CURRENT
%token TA_DIFFUSE
%token TA_SELECTMASK
%token TA_SPECULAR
%token TA_TEMP
%token TA_TEXTURE
%token TA_TFACTOR
%token TA_ALPHAREPLICATE
%token TA_COMPLEMENT
%token NTM_BASE
%token NTM_DARK
%token NTM_DETAIL
%token NTM_GLOSS
%token NTM_GLOW
%token NTM_BUMP
%token NTM_NORMAL
%token NTM_PARALLAX
%token NTM_DECAL
%token SAMPLER
%token TSAMP_ADDRESSU
%token TSAMP_ADDRESSV
%token TSAMP_ADDRESSW
%token TSAMP_BORDERCOLOR
%token TSAMP_MAGFILTER
%token TSAMP_MINFILTER
%token TSAMP_MIPFILTER
%token TSAMP_MIPMAPLODBIAS
%token TSAMP_MAXMIPLEVEL
%token TSAMP_MAXANISOTROPY
%token TSAMP_SRGBTEXTURE
%token TSAMP_ELEMENTINDEX
%token TSAMP_DMAPOFFSET
%token TSAMP_ALPHAKILL_DEPRECATED
%token TSAMP_COLORKEYOP_DEPRECATED
%token TSAMP_COLORSIGN_DEPRECATED
%token TSAMP_COLORKEYCOLOR_DEPRECATED
%token TADDR_WRAP
%token TADDR_MIRROR
%token TADDR_CLAMP
%token TADDR_BORDER
%token TADDR_MIRRORONCE
%token TADDR_CLAMPTOEDGE_DEPRECATED
%token TEXF_NONE
%token TEXF_POINT
%token TEXF_LINEAR
%token TEXF_ANISOTROPIC
%token TEXF_PYRAMIDALQUAD
%token TEXF_GAUSSIANQUAD
%token TEXF_FLATCUBIC_DEPRECATED
%token TEXF_GAUSSIANCUBIC_DEPRECATED
%token TEXF_QUINCUNX_DEPRECATED
%token TEXF_MAX_DEPRECATED
%token TAK_DISABLE_DEPRECATED
%token TAK_ENABLE_DEPRECATED
%token TCKOP_DISABLE_DEPRECATED
%token TCKOP_ALPHA_DEPRECATED
%token TCKOP_RGBA_DEPRECATED
%token TCKOP_KILL_DEPRECATED
%token TEXTURE
%token TEXTURE_SOURCE
%token OBJECTS
%token EFFECT_GENERALLIGHT
%token EFFECT_POINTLIGHT
%token EFFECT_DIRECTIONALLIGHT
%token EFFECT_SPOTLIGHT
%token EFFECT_SHADOWPOINTLIGHT
%token EFFECT_SHADOWDIRECTIONALLIGHT
%token EFFECT_SHADOWSPOTLIGHT
%token EFFECT
%token EFFECT_ENVIRONMENTMAP
%token EFFECT_PROJECTEDSHADOWMAP
%token EFFECT_PROJECTEDLIGHTMAP
%token EFFECT_FOGMAP
%token USEMAPVALUE
%token CMOBJECT

%type <s> optional_string optional_multi_string optional_description optional_filename string_or_quote attribute_name
%type <i> artist_conditional optional_multiplicity requirement_platform_list platform_name binormaltanget_method
%type <i> packing_definition_type packing_definition_parameter packing_definition_tesselator packing_definition_usage
%type <i> stage_texture_operation stage_texture_argument stage_texture_argument_base stage_texture_argument_modifiers_optional
%type <i> stage_texcoordindex_flags stage_texcoordindex_flag stage_texturetransformflags_count
%type <i> stage_texturetransformflags_optional_projection stage_textransmatrix_option stage_textransmatrix_value
%type <i> stage_texture_map_ndl stage_texture_map_ndl_decal sampler_texture_address sampler_texture_filter
%type <i> sampler_texture_alphakill sampler_texture_colorkeyop operator_type operator_optional_inverse
%type <i> operator_optional_transpose

%start shader_file

%%

shader_file
  : shader_file shader
  | shader
  ;

shader
  : NSFSHADER N_STRING L_ACCOLADE { ctx->BeginShader($2); }
    optional_description { ctx->SetShaderDescription($5); FREE($5); }
    nsfshader_components_optional R_ACCOLADE { ctx->EndShader(); FREE($2); }
  ;

nsfshader_components_optional
  : %empty
  | nsfshader_components_optional nsfshader_component
  ;

nsfshader_component
  : attribute_list_with_brackets
  | global_attribute_list_with_brackets
  | object_list_with_brackets
  | packing_definition_definition
  | implementation
  | userdefineddata_block
  ;

/* ---- strings ---- */

optional_string
  : %empty { $$ = NSFEmptyString(); }
  | N_STRING
  ;

optional_multi_string
  : N_QUOTE { $$ = nullptr; $$ = ctx->JoinQuote($$, $1); }
  | optional_multi_string N_QUOTE { $$ = ctx->JoinQuote($1, $2); }
  ;

optional_description
  : %empty { $$ = NSFEmptyString(); }
  | optional_multi_string
  ;

optional_filename
  : %empty { $$ = NSFEmptyString(); }
  | N_QUOTE
  | PATH
  ;

string_or_quote
  : N_STRING
  | N_QUOTE
  ;

attribute_name
  : L_ANGLEBRACKET N_STRING R_ANGLEBRACKET { $$ = $2; }
  ;

/* ---- attributes ---- */

attribute_list_with_brackets
  : ATTRIBUTES L_ACCOLADE { ctx->BeginAttributes(false); } attribute_list R_ACCOLADE { ctx->EndAttributes(); }
  ;

global_attribute_list_with_brackets
  : GLOBALATTRIBUTES L_ACCOLADE { ctx->BeginAttributes(true); } attribute_list R_ACCOLADE { ctx->EndAttributes(); }
  ;

attribute_list
  : attribute_value
  | attribute_list attribute_value
  ;

attribute_value
  : attribute_bool
  | attribute_uint
  | attribute_float
  | attribute_point2
  | attribute_point3
  | attribute_point4
  | attribute_matrix3
  | attribute_transform
  | attribute_color
  | attribute_texture
  ;

artist_conditional
  : ARTIST { $$ = 1; }
  | HIDDEN { $$ = 0; }
  ;

optional_multiplicity
  : %empty { $$ = 0; }
  | L_BRACKET N_INT R_BRACKET { $$ = $2; }
  ;

attribute_bool
  : ATTRIB_BOOL N_STRING artist_conditional N_BOOL { ctx->AddBool($2, $3 != 0, $4 != 0); FREE($2); }
  ;

attribute_uint
  : ATTRIB_UINT { ctx->ResetFloats(); } N_STRING artist_conditional N_INT range_int_optional
    { ctx->AddUnsignedInt($3, $4 != 0, $5); FREE($3); }
  ;

attribute_float
  : ATTRIB_FLOAT { ctx->ResetFloats(); } N_STRING optional_multiplicity artist_conditional
    float_values_arbitrary_list range_float_optional { ctx->AddVector(1, $3, $4, $5 != 0); FREE($3); }
  ;

attribute_point2
  : ATTRIB_POINT2 { ctx->ResetFloats(); } N_STRING optional_multiplicity artist_conditional
    float_values_arbitrary_list range_point2_optional { ctx->AddVector(2, $3, $4, $5 != 0); FREE($3); }
  ;

attribute_point3
  : ATTRIB_POINT3 { ctx->ResetFloats(); } N_STRING optional_multiplicity artist_conditional
    float_values_arbitrary_list range_point3_optional { ctx->AddVector(3, $3, $4, $5 != 0); FREE($3); }
  ;

attribute_point4
  : ATTRIB_POINT4 { ctx->ResetFloats(); } N_STRING optional_multiplicity artist_conditional
    float_values_arbitrary_list range_point4_optional { ctx->AddVector(4, $3, $4, $5 != 0); FREE($3); }
  ;

attribute_matrix3
  : ATTRIB_MATRIX3 { ctx->ResetFloats(); } N_STRING optional_multiplicity artist_conditional
    float_values_arbitrary_list { ctx->AddVector(9, $3, $4, $5 != 0); FREE($3); }
  ;

attribute_transform
  : ATTRIB_TRANSFORM { ctx->ResetFloats(); } N_STRING optional_multiplicity artist_conditional
    float_values_arbitrary_list { ctx->AddVector(16, $3, $4, $5 != 0); FREE($3); }
  ;

attribute_color
  : ATTRIB_COLOR { ctx->ResetFloats(); } N_STRING artist_conditional float_values_arbitrary_list
    range_color_optional { ctx->AddColor($3, $4 != 0); FREE($3); }
  ;

attribute_texture
  : ATTRIB_TEXTURE N_STRING artist_conditional N_INT optional_filename
    { ctx->AddTexture($2, $3 != 0, true, $4, $5); FREE($2); FREE($5); }
  | ATTRIB_TEXTURE N_STRING artist_conditional optional_filename
    { ctx->AddTexture($2, $3 != 0, false, 0, $4); FREE($2); FREE($4); }
  ;

range_int_optional
  : %empty { ctx->ClearRange(); }
  | L_BRACKET N_INT N_INT R_BRACKET { float l = float($2), h = float($3); ctx->AddRange(&l, &h, 1); }
  | L_BRACKET N_FLOAT N_FLOAT R_BRACKET { ctx->AddRange(&$2, &$3, 1); }
  ;

range_float_optional
  : %empty { ctx->ClearRange(); }
  | L_BRACKET N_FLOAT N_FLOAT R_BRACKET { ctx->AddRange(&$2, &$3, 1); }
  ;

range_point2_optional
  : %empty { ctx->ClearRange(); }
  | L_BRACKET L_PARENTHESE N_FLOAT COMMA N_FLOAT R_PARENTHESE L_PARENTHESE N_FLOAT COMMA N_FLOAT R_PARENTHESE R_BRACKET
    { float l[2] = {$3, $5}, h[2] = {$8, $10}; ctx->AddRange(l, h, 2); }
  ;

range_point3_optional
  : %empty { ctx->ClearRange(); }
  | range_point3
  ;

range_point3
  : L_BRACKET L_PARENTHESE N_FLOAT COMMA N_FLOAT COMMA N_FLOAT R_PARENTHESE
    L_PARENTHESE N_FLOAT COMMA N_FLOAT COMMA N_FLOAT R_PARENTHESE R_BRACKET
    { float l[3] = {$3, $5, $7}, h[3] = {$10, $12, $14}; ctx->AddRange(l, h, 3); }
  ;

range_point4_optional
  : %empty { ctx->ClearRange(); }
  | range_point4
  ;

range_point4
  : L_BRACKET L_PARENTHESE N_FLOAT COMMA N_FLOAT COMMA N_FLOAT COMMA N_FLOAT R_PARENTHESE
    L_PARENTHESE N_FLOAT COMMA N_FLOAT COMMA N_FLOAT COMMA N_FLOAT R_PARENTHESE R_BRACKET
    { float l[4] = {$3, $5, $7, $9}, h[4] = {$12, $14, $16, $18}; ctx->AddRange(l, h, 4); }
  ;

range_color_optional
  : %empty { ctx->ClearRange(); }
  | range_point3
  | range_point4
  ;

float_values_arbitrary_list
  : float_values_1
  | float_values_1 COMMA float_values_arbitrary_list
  ;

float_values_1
  : N_FLOAT { ctx->PushFloat($1); }
  ;

float_values_16
  : float_values_1 COMMA float_values_1 COMMA float_values_1 COMMA float_values_1 COMMA
    float_values_1 COMMA float_values_1 COMMA float_values_1 COMMA float_values_1 COMMA
    float_values_1 COMMA float_values_1 COMMA float_values_1 COMMA float_values_1 COMMA
    float_values_1 COMMA float_values_1 COMMA float_values_1 COMMA float_values_1
  ;

/* ---- objects ---- */

object_list_with_brackets
  : OBJECTS L_ACCOLADE { ctx->m_pkObjects = ctx->m_pkShader ? ctx->m_pkShader->GetObjectTable() : nullptr; }
    object_list R_ACCOLADE { ctx->m_pkObjects = nullptr; }
  ;

object_list
  : object_value
  | object_list object_value
  ;

object_value
  : object_effect_general_light
  | object_effect_point_light
  | object_effect_directional_light
  | object_effect_spot_light
  | object_effect_shadow_point_light
  | object_effect_shadow_directional_light
  | object_effect_shadow_spot_light
  | object_effect_environment_map
  | object_effect_projected_shadow_map
  | object_effect_projected_light_map
  | object_effect_fog_map
  ;

object_effect_general_light : EFFECT_GENERALLIGHT N_INT N_STRING { ctx->AddObject(1, $2, $3); FREE($3); } ;
object_effect_point_light : EFFECT_POINTLIGHT N_INT N_STRING { ctx->AddObject(2, $2, $3); FREE($3); } ;
object_effect_directional_light : EFFECT_DIRECTIONALLIGHT N_INT N_STRING { ctx->AddObject(3, $2, $3); FREE($3); } ;
object_effect_spot_light : EFFECT_SPOTLIGHT N_INT N_STRING { ctx->AddObject(4, $2, $3); FREE($3); } ;
object_effect_shadow_point_light : EFFECT_SHADOWPOINTLIGHT N_INT N_STRING { ctx->AddObject(5, $2, $3); FREE($3); } ;
object_effect_shadow_directional_light
  : EFFECT_SHADOWDIRECTIONALLIGHT N_INT N_STRING { ctx->AddObject(6, $2, $3); FREE($3); } ;
object_effect_shadow_spot_light : EFFECT_SHADOWSPOTLIGHT N_INT N_STRING { ctx->AddObject(7, $2, $3); FREE($3); } ;
object_effect_environment_map : EFFECT_ENVIRONMENTMAP N_INT N_STRING { ctx->AddObject(8, $2, $3); FREE($3); } ;
object_effect_projected_shadow_map : EFFECT_PROJECTEDSHADOWMAP N_INT N_STRING { ctx->AddObject(9, $2, $3); FREE($3); } ;
object_effect_projected_light_map : EFFECT_PROJECTEDLIGHTMAP N_INT N_STRING { ctx->AddObject(10, $2, $3); FREE($3); } ;
object_effect_fog_map : EFFECT_FOGMAP N_INT N_STRING { ctx->AddObject(11, $2, $3); FREE($3); } ;

/* ---- packing definitions ---- */

packing_definition_definition
  : PACKINGDEF N_STRING L_ACCOLADE { ctx->BeginPackingDef($2); } packing_definition_entries R_ACCOLADE
    { ctx->m_pkPackingDef = nullptr; FREE($2); }
  ;

packing_definition_entries
  : packing_definition_entry
  | packing_definition_entries packing_definition_entry
  ;

packing_definition_entry
  : PD_STREAM N_INT { ctx->m_uiStream = uint32_t($2); }
  | PD_FIXEDFUNCTION N_BOOL
    { ctx->m_bFixedFunction = $2 != 0; if (ctx->m_pkPackingDef) ctx->m_pkPackingDef->SetFixedFunction($2 != 0); }
  | PDP_EXTRADATA N_INT N_INT packing_definition_type packing_definition_tesselator packing_definition_usage N_INT
    { ctx->AddPackingEntry(uint32_t($2) | 0x80000000u, $3, $4, $5, $6, $7); }
  | PDP_EXTRADATA N_INT N_INT packing_definition_type
    { ctx->AddPackingEntry(uint32_t($2) | 0x80000000u, $3, $4, 0, 14, 0); }
  | packing_definition_parameter N_INT packing_definition_type packing_definition_tesselator packing_definition_usage N_INT
    { ctx->AddPackingEntry($1, $2, $3, $4, $5, $6); }
  | packing_definition_parameter N_INT packing_definition_type
    { ctx->AddPackingEntry($1, $2, $3, 0, 14, 0); }
  ;

packing_definition_type
  : %empty { $$ = 0x7FFFFFFF; }
  | PDT_FLOAT1 { $$ = 0; } | PDT_FLOAT2 { $$ = 1; } | PDT_FLOAT3 { $$ = 2; } | PDT_FLOAT4 { $$ = 3; }
  | PDT_UBYTECOLOR { $$ = 4; } | PDT_UBYTE4 { $$ = 5; }
  | PDT_SHORT1 { $$ = 6; } | PDT_SHORT2 { $$ = 7; } | PDT_SHORT3 { $$ = 8; } | PDT_SHORT4 { $$ = 9; }
  | PDT_NORMSHORT1 { $$ = 10; } | PDT_NORMSHORT2 { $$ = 11; } | PDT_NORMSHORT3 { $$ = 12; } | PDT_NORMSHORT4 { $$ = 13; }
  | PDT_NORMPACKED3 { $$ = 14; }
  | PDT_PBYTE1 { $$ = 15; } | PDT_PBYTE2 { $$ = 16; } | PDT_PBYTE3 { $$ = 17; } | PDT_PBYTE4 { $$ = 18; }
  | PDT_FLOAT2H { $$ = 19; } | PDT_NORMUBYTE4 { $$ = 20; } | PDT_NORMUSHORT2 { $$ = 21; } | PDT_NORMUSHORT4 { $$ = 22; }
  | PDT_UDEC3 { $$ = 23; } | PDT_NORMDEC3 { $$ = 24; } | PDT_FLOAT16_2 { $$ = 25; } | PDT_FLOAT16_4 { $$ = 26; }
  ;

packing_definition_parameter
  : PDP_POSITION { $$ = 0; } | PDP_BLENDWEIGHTS { $$ = 1; } | PDP_BLENDINDICES { $$ = 2; } | PDP_NORMAL { $$ = 3; }
  | PDP_POINTSIZE { $$ = 0; } | PDP_COLOR { $$ = 4; } | PDP_COLOR2 { $$ = 0; }
  | PDP_TEXCOORD0 { $$ = 5; } | PDP_TEXCOORD1 { $$ = 6; } | PDP_TEXCOORD2 { $$ = 7; } | PDP_TEXCOORD3 { $$ = 8; }
  | PDP_TEXCOORD4 { $$ = 9; } | PDP_TEXCOORD5 { $$ = 10; } | PDP_TEXCOORD6 { $$ = 11; } | PDP_TEXCOORD7 { $$ = 12; }
  | PDP_POSITION2 { $$ = 0; } | PDP_NORMAL2 { $$ = 0; } | PDP_TANGENT { $$ = 13; } | PDP_BINORMAL { $$ = 14; }
  ;

packing_definition_tesselator
  : PDTESS_DEFAULT { $$ = 0; } | PDTESS_PARTIALU { $$ = 1; } | PDTESS_PARTIALV { $$ = 2; } | PDTESS_CROSSUV { $$ = 3; }
  | PDTESS_UV { $$ = 4; } | PDTESS_LOOKUP { $$ = 5; } | PDTESS_LOOKUPPRESAMPLED { $$ = 6; }
  ;

packing_definition_usage
  : PDU_POSITION { $$ = 0; } | PDU_BLENDWEIGHT { $$ = 1; } | PDU_BLENDINDICES { $$ = 2; } | PDU_NORMAL { $$ = 3; }
  | PDU_PSIZE { $$ = 4; } | PDU_TEXCOORD { $$ = 5; } | PDU_TANGENT { $$ = 6; } | PDU_BINORMAL { $$ = 7; }
  | PDU_TESSFACTOR { $$ = 8; } | PDU_POSITIONT { $$ = 9; } | PDU_COLOR { $$ = 10; } | PDU_FOG { $$ = 11; }
  | PDU_DEPTH { $$ = 12; } | PDU_SAMPLE { $$ = 13; }
  ;

packing_definition_declaration
  : PACKINGDEF N_STRING { ctx->DeclarePackingDef($2); FREE($2); }
  ;

/* ---- implementations and requirements ---- */

implementation
  : IMPLEMENTATION N_STRING L_ACCOLADE { ctx->BeginImplementation($2); }
    optional_description
    { if (ctx->m_pkImplementation) ctx->m_pkImplementation->SetDescription($5); FREE($5); }
    implementation_component_list_optional R_ACCOLADE { ctx->EndImplementation(); FREE($2); }
  ;

implementation_component_list_optional
  : %empty
  | implementation_component_list_optional implementation_component
  ;

implementation_component
  : renderstate_list_with_brackets
  | packing_definition_declaration
  | pass
  | requirement_list_with_brackets
  | vs_constantmap_with_brackets
  | ps_constantmap_with_brackets
  | userdefined_classname
  | userdefineddata_block
  ;

userdefined_classname
  : CLASSNAME ASSIGN string_or_quote
    { if (ctx->m_pkImplementation) ctx->m_pkImplementation->SetClassName($3); FREE($3); }
  ;

requirement_list_with_brackets
  : REQUIREMENTS L_ACCOLADE { ctx->BeginRequirements(); } requirement_list R_ACCOLADE { ctx->EndRequirements(); }
  ;

requirement_list
  : requirement_entry
  | requirement_list requirement_entry
  ;

requirement_entry
  : VSVERSION ASSIGN N_VERSION { if (ctx->m_pkRequirements) ctx->m_pkRequirements->m_uiVSVersion = uint32_t($3); }
  | PSVERSION ASSIGN N_VERSION
    { if (ctx->m_pkRequirements) ctx->m_pkRequirements->m_uiPSVersion = 0xFFFF0000u | (uint32_t($3) & 0xFFFFu); }
  | USERVERSION ASSIGN N_VERSION { if (ctx->m_pkRequirements) ctx->m_pkRequirements->m_uiUserVersion = uint32_t($3); }
  | PLATFORM ASSIGN requirement_platform_list
    { if (ctx->m_pkRequirements) ctx->m_pkRequirements->m_uiPlatformFlags = uint32_t($3); }
  | BONESPERPARTITION ASSIGN N_INT
    { if (ctx->m_pkRequirements) ctx->m_pkRequirements->m_uiBonesPerPartition = uint32_t($3); }
  | BINORMALTANGENTUVSOURCE ASSIGN N_INT
    { if (ctx->m_pkRequirements) ctx->m_pkRequirements->m_uiBinormalTangentUVSource = uint32_t($3); }
  | BINORMALTANGENTMETHOD ASSIGN binormaltanget_method
    { if (ctx->m_pkRequirements) ctx->m_pkRequirements->m_uiBinormalTangentMethod = uint32_t($3); }
  | N_STRING ASSIGN N_BOOL { ctx->SetRequirementFlag($1, $3 != 0); FREE($1); }
  ;

binormaltanget_method
  : NBTMETHOD_NONE { $$ = 0; }
  | NBTMETHOD_NI { $$ = 0x1000; }
  | NBTMETHOD_ATI { $$ = 0x3000; }
  | NBTMETHOD_MAX
    {
      ctx->Report(1, "* PARSE WARNING: %s\n    Deprecated value for BinormalTangentMethod Requirement\n    at line %d\n",
                  ctx->FileName(), ctx->m_iLine);
      $$ = 0x1000;
    }
  ;

platform_name
  : N_STRING { $$ = int32_t(ctx->PlatformFlag($1)); }
  ;

requirement_platform_list
  : platform_name
  | platform_name OR platform_name { $$ = $1 | $3; }
  | platform_name OR platform_name OR platform_name { $$ = $1 | $3 | $5; }
  | platform_name OR platform_name OR platform_name OR platform_name { $$ = $1 | $3 | $5 | $7; }
  ;

/* ---- passes and programs ---- */

pass
  : PASS optional_string L_ACCOLADE { ctx->BeginPass(); } pass_component_list R_ACCOLADE { ctx->EndPass(); FREE($2); }
  ;

pass_component_list
  : pass_component
  | pass_component_list pass_component
  ;

pass_component
  : renderstate_list_with_brackets
  | vertexshader_program_entry
  | vs_constantmap_with_brackets
  | pixelshader_program_entry
  | ps_constantmap_with_brackets
  | stage_or_sampler_or_texture
  | userdefineddata_block
  ;

vertexshader_program_name
  : VSPROGRAM PATH { ctx->SetProgramFiles(NSBPass::VERTEX_PROGRAM, $2, false); FREE($2); }
  | VSPROGRAM N_STRING { ctx->SetProgramFiles(NSBPass::VERTEX_PROGRAM, $2, false); FREE($2); }
  | VSPROGRAM N_QUOTE { ctx->SetProgramFiles(NSBPass::VERTEX_PROGRAM, $2, false); FREE($2); }
  ;

vertexshader_program
  : vertexshader_program_name N_STRING N_STRING
    {
      ctx->SetProgram(NSBPass::VERTEX_PROGRAM, NSBPass::ENTRY_POINT, $2);
      ctx->SetProgram(NSBPass::VERTEX_PROGRAM, NSBPass::SHADER_TARGET, $3);
      FREE($2); FREE($3);
    }
  | vertexshader_program_name N_STRING { ctx->SetProgram(NSBPass::VERTEX_PROGRAM, NSBPass::ENTRY_POINT, $2); FREE($2); }
  | vertexshader_program_name
  ;

vertexshader_program_bracket
  : VSPROGRAM L_ACCOLADE PLATFORM ASSIGN requirement_platform_list { ctx->m_uiPlatformMask = uint32_t($5); }
    vertexshader_program_bracket_contents_list R_ACCOLADE
  ;

vertexshader_program_bracket_contents_list
  : vertexshader_program_bracket_content
  | vertexshader_program_bracket_content vertexshader_program_bracket_contents_list
  ;

vertexshader_program_bracket_content
  : PROGRAM ASSIGN PATH { ctx->SetProgramFiles(NSBPass::VERTEX_PROGRAM, $3, true); FREE($3); }
  | PROGRAM ASSIGN N_STRING { ctx->SetProgramFiles(NSBPass::VERTEX_PROGRAM, $3, true); FREE($3); }
  | PROGRAM ASSIGN N_QUOTE { ctx->SetProgramFiles(NSBPass::VERTEX_PROGRAM, $3, true); FREE($3); }
  | ENTRYPOINT ASSIGN N_STRING { ctx->SetProgram(NSBPass::VERTEX_PROGRAM, NSBPass::ENTRY_POINT, $3); FREE($3); }
  | SHADERTARGET ASSIGN N_STRING { ctx->SetProgram(NSBPass::VERTEX_PROGRAM, NSBPass::SHADER_TARGET, $3); FREE($3); }
  | SOFTWAREVP ASSIGN N_BOOL { if (ctx->m_pkPass) ctx->m_pkPass->SetSoftwareVertexProcessing($3 != 0); }
  ;

vertexshader_program_entry
  : vertexshader_program_bracket
  | vertexshader_program
  ;

pixelshader_program_name
  : PSPROGRAM PATH { ctx->SetProgramFiles(NSBPass::PIXEL_PROGRAM, $2, false); FREE($2); }
  | PSPROGRAM N_STRING { ctx->SetProgramFiles(NSBPass::PIXEL_PROGRAM, $2, false); FREE($2); }
  | PSPROGRAM N_QUOTE { ctx->SetProgramFiles(NSBPass::PIXEL_PROGRAM, $2, false); FREE($2); }
  ;

pixelshader_program
  : pixelshader_program_name N_STRING N_STRING
    {
      ctx->SetProgram(NSBPass::PIXEL_PROGRAM, NSBPass::ENTRY_POINT, $2);
      ctx->SetProgram(NSBPass::PIXEL_PROGRAM, NSBPass::SHADER_TARGET, $3);
      FREE($2); FREE($3);
    }
  | pixelshader_program_name N_STRING { ctx->SetProgram(NSBPass::PIXEL_PROGRAM, NSBPass::ENTRY_POINT, $2); FREE($2); }
  | pixelshader_program_name
  ;

pixelshader_program_bracket
  : PSPROGRAM L_ACCOLADE PLATFORM ASSIGN requirement_platform_list { ctx->m_uiPlatformMask = uint32_t($5); }
    pixelshader_program_bracket_contents_list R_ACCOLADE
  ;

pixelshader_program_bracket_contents_list
  : pixelshader_program_bracket_content
  | pixelshader_program_bracket_content pixelshader_program_bracket_contents_list
  ;

pixelshader_program_bracket_content
  : PROGRAM ASSIGN PATH { ctx->SetProgramFiles(NSBPass::PIXEL_PROGRAM, $3, true); FREE($3); }
  | PROGRAM ASSIGN N_STRING { ctx->SetProgramFiles(NSBPass::PIXEL_PROGRAM, $3, true); FREE($3); }
  | PROGRAM ASSIGN N_QUOTE { ctx->SetProgramFiles(NSBPass::PIXEL_PROGRAM, $3, true); FREE($3); }
  | ENTRYPOINT ASSIGN N_STRING { ctx->SetProgram(NSBPass::PIXEL_PROGRAM, NSBPass::ENTRY_POINT, $3); FREE($3); }
  | SHADERTARGET ASSIGN N_STRING { ctx->SetProgram(NSBPass::PIXEL_PROGRAM, NSBPass::SHADER_TARGET, $3); FREE($3); }
  ;

pixelshader_program_entry
  : pixelshader_program_bracket
  | pixelshader_program
  ;

/* ---- user-defined data ---- */

userdefineddata_block
  : USERDEFINEDDATA N_STRING L_ACCOLADE { ctx->BeginUserData($2); } userdefineddata_list R_ACCOLADE
    { ctx->EndUserData(); FREE($2); }
  ;

userdefineddata_list
  : userdefineddata
  | userdefineddata userdefineddata_list
  ;

userdefineddata
  : string_or_quote ASSIGN N_INT { int32_t v = $3; ctx->AddUserData($1, 0x30000003u, 4, &v); FREE($1); }
  | string_or_quote ASSIGN N_BOOL { uint8_t v = $3 ? 1 : 0; ctx->AddUserData($1, 0x30000001u, 1, &v); FREE($1); }
  | string_or_quote ASSIGN float_values_arbitrary_list { ctx->AddUserDataFloats($1); FREE($1); }
  | string_or_quote ASSIGN string_or_quote
    { ctx->AddUserData($1, 0x30000002u, uint32_t(strlen($3)), $3); FREE($1); FREE($3); }
  ;

/* ---- render states ---- */

renderstate_list_with_brackets
  : RENDERSTATES L_ACCOLADE { ctx->BeginRenderStates(); } renderstate_list R_ACCOLADE { ctx->m_pkStateGroup = nullptr; }
  ;

renderstate_list
  : renderstate_entry_save_optional
  | renderstate_list renderstate_entry_save_optional
  ;

renderstate_entry_save_optional
  : renderstate_entry SAVE { ctx->StorePending(0, true); }
  | renderstate_entry { ctx->StorePending(0, false); }
  ;

renderstate_entry
  : N_STRING ASSIGN N_BOOL { ctx->RenderStateEntry($1, true, uint32_t($3)); FREE($1); }
  | N_STRING ASSIGN N_HEX { ctx->RenderStateEntry($1, true, uint32_t($3)); FREE($1); }
  | N_STRING ASSIGN N_INT { ctx->RenderStateEntry($1, true, uint32_t($3)); FREE($1); }
  | N_STRING ASSIGN N_FLOAT
    { uint32_t bits; float f = $3; memcpy(&bits, &f, 4); ctx->RenderStateEntry($1, true, bits); FREE($1); }
  | N_STRING ASSIGN N_STRING { ctx->RenderStateNamedValue($1, $3); FREE($1); FREE($3); }
  | N_STRING ASSIGN attribute_name { ctx->RenderStateAttribute($1); FREE($1); FREE($3); }
  ;

/* ---- stages, samplers, textures ---- */

stage_or_sampler_or_texture
  : stage
  | sampler
  | texture
  ;

stage
  : STAGE N_INT optional_string L_ACCOLADE { ctx->BeginStage($2); } stage_entry_list_optional R_ACCOLADE
    { ctx->EndStageOrTexture(); FREE($3); }
  ;

stage_entry_list_optional
  : %empty
  | stage_entry_list_optional stage_item
  ;

stage_item
  : stage_texture
  | stage_textransmatrix
  | stage_entry_save_optional
  ;

stage_entry_save_optional
  : stage_entry SAVE { ctx->StorePending(1, true); }
  | stage_entry { ctx->StorePending(1, false); }
  ;

stage_entry
  : TSS_COLOROP ASSIGN stage_texture_operation { ctx->SetPending(0, uint32_t($3)); }
  | TSS_COLORARG0 ASSIGN stage_texture_argument { ctx->SetPending(1, uint32_t($3)); }
  | TSS_COLORARG1 ASSIGN stage_texture_argument { ctx->SetPending(2, uint32_t($3)); }
  | TSS_COLORARG2 ASSIGN stage_texture_argument { ctx->SetPending(3, uint32_t($3)); }
  | TSS_ALPHAOP ASSIGN stage_texture_operation { ctx->SetPending(4, uint32_t($3)); }
  | TSS_ALPHAARG0 ASSIGN stage_texture_argument { ctx->SetPending(5, uint32_t($3)); }
  | TSS_ALPHAARG1 ASSIGN stage_texture_argument { ctx->SetPending(6, uint32_t($3)); }
  | TSS_ALPHAARG2 ASSIGN stage_texture_argument { ctx->SetPending(7, uint32_t($3)); }
  | TSS_RESULTARG ASSIGN stage_texture_argument { ctx->SetPending(8, uint32_t($3)); }
  | TSS_CONSTANT_DEPRECATED ASSIGN N_HEX
    { ctx->Deprecated("* PARSE WARNING: %s\n    DeprecatedTextureStageState (TSS_CONSTANT)\n    at line %d\n"); }
  | TSS_BUMPENVMAT00 ASSIGN N_FLOAT { uint32_t b; float f = $3; memcpy(&b, &f, 4); ctx->SetPending(9, b); }
  | TSS_BUMPENVMAT01 ASSIGN N_FLOAT { uint32_t b; float f = $3; memcpy(&b, &f, 4); ctx->SetPending(10, b); }
  | TSS_BUMPENVMAT10 ASSIGN N_FLOAT { uint32_t b; float f = $3; memcpy(&b, &f, 4); ctx->SetPending(11, b); }
  | TSS_BUMPENVMAT11 ASSIGN N_FLOAT { uint32_t b; float f = $3; memcpy(&b, &f, 4); ctx->SetPending(12, b); }
  | TSS_BUMPENVLSCALE ASSIGN N_FLOAT { uint32_t b; float f = $3; memcpy(&b, &f, 4); ctx->SetPending(13, b); }
  | TSS_BUMPENVLOFFSET ASSIGN N_FLOAT { uint32_t b; float f = $3; memcpy(&b, &f, 4); ctx->SetPending(14, b); }
  | TSS_BUMPENVMAT00 ASSIGN attribute_name { ctx->ClearPending(); FREE($3); }
  | TSS_BUMPENVMAT01 ASSIGN attribute_name { ctx->ClearPending(); FREE($3); }
  | TSS_BUMPENVMAT10 ASSIGN attribute_name { ctx->ClearPending(); FREE($3); }
  | TSS_BUMPENVMAT11 ASSIGN attribute_name { ctx->ClearPending(); FREE($3); }
  | TSS_BUMPENVLSCALE ASSIGN attribute_name { ctx->ClearPending(); FREE($3); }
  | TSS_BUMPENVLOFFSET ASSIGN attribute_name { ctx->ClearPending(); FREE($3); }
  | TSS_TEXCOORDINDEX ASSIGN stage_texcoordindex_flags N_INT { ctx->SetPending(15, uint32_t($3) | uint32_t($4)); }
  | TSS_TEXCOORDINDEX ASSIGN stage_texcoordindex_flags USEMAPINDEX
    { ctx->SetPending(15, uint32_t($3)); ctx->SetStageTextureFlagBits(0x10000000u); }
  | TSS_TEXTURETRANSFORMFLAGS ASSIGN stage_texturetransformflags_count stage_texturetransformflags_optional_projection
    { ctx->SetPending(16, uint32_t($3) | uint32_t($4)); ctx->UseTextureTransform(); }
  | TSS_TEXTURETRANSFORMFLAGS ASSIGN TTFF_PROJECTED { ctx->SetPending(16, 0x100); ctx->UseTextureTransform(); }
  | TSS_TEXTURETRANSFORMFLAGS ASSIGN TTFF_DISABLE { ctx->SetPending(16, 0); ctx->UseTextureTransform(); }
  ;

stage_texture_operation
  : TOP_DISABLE { $$ = 0; } | TOP_SELECTARG1 { $$ = 1; } | TOP_SELECTARG2 { $$ = 2; } | TOP_MODULATE { $$ = 3; }
  | TOP_MODULATE2X { $$ = 4; } | TOP_MODULATE4X { $$ = 5; } | TOP_ADD { $$ = 6; } | TOP_ADDSIGNED { $$ = 7; }
  | TOP_ADDSIGNED2X { $$ = 8; } | TOP_SUBTRACT { $$ = 9; } | TOP_ADDSMOOTH { $$ = 10; }
  | TOP_BLENDDIFFUSEALPHA { $$ = 11; } | TOP_BLENDTEXTUREALPHA { $$ = 12; } | TOP_BLENDFACTORALPHA { $$ = 13; }
  | TOP_BLENDTEXTUREALPHAPM { $$ = 14; } | TOP_BLENDCURRENTALPHA { $$ = 15; } | TOP_PREMODULATE { $$ = 16; }
  | TOP_MODULATEALPHA_ADDCOLOR { $$ = 17; } | TOP_MODULATECOLOR_ADDALPHA { $$ = 18; }
  | TOP_MODULATEINVALPHA_ADDCOLOR { $$ = 19; } | TOP_MODULATEINVCOLOR_ADDALPHA { $$ = 20; }
  | TOP_BUMPENVMAP { $$ = 21; } | TOP_BUMPENVMAPLUMINANCE { $$ = 22; } | TOP_DOTPRODUCT3 { $$ = 23; }
  | TOP_MULTIPLYADD { $$ = 24; } | TOP_LERP { $$ = 25; }
  ;

stage_texture_argument
  : stage_texture_argument_base stage_texture_argument_modifiers_optional { $$ = int32_t(uint32_t($1) | uint32_t($2)); }
  ;

stage_texture_argument_base
  : TA_CURRENT { $$ = 0; } | TA_DIFFUSE { $$ = 1; } | TA_SELECTMASK { $$ = 2; } | TA_SPECULAR { $$ = 3; }
  | TA_TEMP { $$ = 4; } | TA_TEXTURE { $$ = 5; } | TA_TFACTOR { $$ = 6; }
  ;

stage_texture_argument_modifiers_optional
  : %empty { $$ = 0; }
  | OR TA_ALPHAREPLICATE { $$ = 0x40000000; }
  | OR TA_COMPLEMENT { $$ = int32_t(0x80000000u); }
  | OR TA_ALPHAREPLICATE OR TA_COMPLEMENT { $$ = int32_t(0xC0000000u); }
  | OR TA_COMPLEMENT OR TA_ALPHAREPLICATE { $$ = int32_t(0xC0000000u); }
  ;

stage_texcoordindex_flags
  : %empty { $$ = 0; }
  | stage_texcoordindex_flag
  | stage_texcoordindex_flag OR
  ;

stage_texcoordindex_flag
  : TCI_PASSTHRU { $$ = 0; }
  | TCI_CAMERASPACENORMAL { $$ = 0x10000000; }
  | TCI_CAMERASPACEPOSITION { $$ = 0x20000000; }
  | TCI_CAMERASPACEREFLECT { $$ = 0x30000000; }
  | TCI_SPHEREMAP { $$ = 0x40000000; }
  ;

stage_texturetransformflags_count
  : TTFF_COUNT1 { $$ = 1; } | TTFF_COUNT2 { $$ = 2; } | TTFF_COUNT3 { $$ = 3; } | TTFF_COUNT4 { $$ = 4; }
  ;

stage_texturetransformflags_optional_projection
  : %empty { $$ = 0; }
  | TTFF_PROJECTED { $$ = 0x100; }
  | OR TTFF_PROJECTED { $$ = 0x100; }
  ;

stage_textransmatrix
  : TSS_TEXTRANSMATRIX ASSIGN TTSRC_GLOBAL stage_textransmatrix_option N_STRING
    { ctx->TextureTransformGlobal(uint32_t($4), $5); FREE($5); }
  | TSS_TEXTRANSMATRIX ASSIGN TTSRC_CONSTANT { ctx->ResetFloats(); } stage_textransmatrix_option float_values_16
    { ctx->TextureTransformConstant(uint32_t($5)); }
  ;

stage_textransmatrix_option
  : %empty { $$ = 0; }
  | stage_textransmatrix_value
  | OR stage_textransmatrix_value { $$ = $2; }
  ;

stage_textransmatrix_value
  : TT_WORLD_PARALLEL { $$ = 1; } | TT_WORLD_PERSPECTIVE { $$ = 2; } | TT_WORLD_SPHERE_MAP { $$ = 3; }
  | TT_CAMERA_SPHERE_MAP { $$ = 4; } | TT_SPECULAR_CUBE_MAP { $$ = 5; } | TT_DIFFUSE_CUBE_MAP { $$ = 6; }
  ;

stage_texture_map_ndl
  : NTM_BASE { $$ = 0x200000; } | NTM_DARK { $$ = 0x300000; } | NTM_DETAIL { $$ = 0x400000; }
  | NTM_GLOSS { $$ = 0x500000; } | NTM_GLOW { $$ = 0x600000; } | NTM_BUMP { $$ = 0x700000; }
  | NTM_NORMAL { $$ = 0x800000; } | NTM_PARALLAX { $$ = 0x900000; }
  ;

stage_texture_map_ndl_decal
  : NTM_DECAL N_INT { $$ = $2; }
  ;

stage_texture
  : TSS_TEXTURE ASSIGN stage_texture_map_ndl { ctx->SourceMap(false, uint32_t($3)); }
  | TSS_TEXTURE ASSIGN stage_texture_map_ndl_decal { ctx->SourceDecal(false, $3); }
  | TSS_TEXTURE ASSIGN attribute_name { ctx->SourceAttribute(false, $3); FREE($3); }
  | TSS_TEXTURE ASSIGN N_STRING { ctx->SourceObject(false, $3); FREE($3); }
  ;

sampler
  : SAMPLER N_INT optional_string L_ACCOLADE { ctx->BeginSampler(true, $2, $3); } sampler_entry_list_optional R_ACCOLADE
    { ctx->EndStageOrTexture(); FREE($3); }
  | SAMPLER optional_string L_ACCOLADE { ctx->BeginSampler(false, 0, $2); } sampler_entry_list_optional R_ACCOLADE
    { ctx->EndStageOrTexture(); FREE($2); }
  ;

sampler_entry_list_optional
  : %empty
  | sampler_entry_list_optional sampler_item
  ;

sampler_item
  : sampler_entry_save_optional
  | stage_texture
  ;

sampler_entry_save_optional
  : sampler_entry SAVE { ctx->StorePending(2, true); }
  | sampler_entry { ctx->StorePending(2, false); }
  ;

sampler_entry
  : TSAMP_ADDRESSU ASSIGN sampler_texture_address { ctx->SamplerFiltered(0, uint32_t($3), "TSAMP_ADDRESSU"); }
  | TSAMP_ADDRESSV ASSIGN sampler_texture_address { ctx->SamplerFiltered(1, uint32_t($3), "TSAMP_ADDRESSV"); }
  | TSAMP_ADDRESSW ASSIGN sampler_texture_address { ctx->SamplerFiltered(2, uint32_t($3), "TSAMP_ADDRESSW"); }
  | TSAMP_BORDERCOLOR ASSIGN N_HEX { ctx->SetPending(3, uint32_t($3)); }
  | TSAMP_MAGFILTER ASSIGN sampler_texture_filter { ctx->SamplerFiltered(4, uint32_t($3), "TSAMP_MAGFILTER"); }
  | TSAMP_MINFILTER ASSIGN sampler_texture_filter { ctx->SamplerFiltered(5, uint32_t($3), "TSAMP_MINFILTER"); }
  | TSAMP_MIPFILTER ASSIGN sampler_texture_filter { ctx->SamplerFiltered(6, uint32_t($3), "TSAMP_MIPFILTER"); }
  | TSAMP_MIPMAPLODBIAS ASSIGN N_INT { ctx->SetPending(7, uint32_t($3)); }
  | TSAMP_MAXMIPLEVEL ASSIGN N_INT { ctx->SetPending(8, uint32_t($3)); }
  | TSAMP_MAXANISOTROPY ASSIGN N_INT { ctx->SetPending(9, uint32_t($3)); }
  | TSAMP_SRGBTEXTURE ASSIGN N_INT { ctx->SetPending(10, uint32_t($3)); }
  | TSAMP_ELEMENTINDEX ASSIGN N_INT { ctx->SetPending(11, uint32_t($3)); }
  | TSAMP_DMAPOFFSET ASSIGN N_INT { ctx->SetPending(12, uint32_t($3)); }
  | TSAMP_BORDERCOLOR ASSIGN attribute_name { ctx->ClearPending(); FREE($3); }
  | TSAMP_MIPMAPLODBIAS ASSIGN attribute_name { ctx->ClearPending(); FREE($3); }
  | TSAMP_MAXMIPLEVEL ASSIGN attribute_name { ctx->ClearPending(); FREE($3); }
  | TSAMP_MAXANISOTROPY ASSIGN attribute_name { ctx->ClearPending(); FREE($3); }
  | TSAMP_SRGBTEXTURE ASSIGN attribute_name { ctx->ClearPending(); FREE($3); }
  | TSAMP_ELEMENTINDEX ASSIGN attribute_name { ctx->ClearPending(); FREE($3); }
  | TSAMP_DMAPOFFSET ASSIGN attribute_name { ctx->ClearPending(); FREE($3); }
  | TSAMP_ALPHAKILL_DEPRECATED ASSIGN sampler_texture_alphakill
    { ctx->Deprecated("* PARSE WARNING: %s\n    DeprecatedSamplerState (TSAMP_ALPHAKILL)\n    at line %d\n"); }
  | TSAMP_ALPHAKILL_DEPRECATED ASSIGN attribute_name
    { ctx->Deprecated("* PARSE WARNING: %s\n    DeprecatedSamplerState (TSAMP_ALPHAKILL)\n    at line %d\n"); FREE($3); }
  | TSAMP_COLORKEYOP_DEPRECATED ASSIGN sampler_texture_colorkeyop
    { ctx->Deprecated("* PARSE WARNING: %s\n    DeprecatedSamplerState (TSAMP_COLORKEYOP)\n    at line %d\n"); }
  | TSAMP_COLORSIGN_DEPRECATED ASSIGN N_STRING
    { ctx->Deprecated("* PARSE WARNING: %s\n    DeprecatedSamplerState (TSAMP_COLORSIGN)\n    at line %d\n"); FREE($3); }
  | TSAMP_COLORKEYCOLOR_DEPRECATED ASSIGN N_HEX
    { ctx->Deprecated("* PARSE WARNING: %s\n    DeprecatedSamplerState (TSAMP_COLORKEYCOLOR)\n    at line %d\n"); }
  | TSAMP_COLORKEYCOLOR_DEPRECATED ASSIGN attribute_name
    { ctx->Deprecated("* PARSE WARNING: %s\n    DeprecatedSamplerState (TSAMP_COLORKEYCOLOR)\n    at line %d\n"); FREE($3); }
  ;

sampler_texture_address
  : TADDR_WRAP { $$ = 0; } | TADDR_MIRROR { $$ = 1; } | TADDR_CLAMP { $$ = 2; } | TADDR_BORDER { $$ = 3; }
  | TADDR_MIRRORONCE { $$ = 4; } | TADDR_CLAMPTOEDGE_DEPRECATED { $$ = 0x7FFFFFFF; }
  | USEMAPVALUE { ctx->m_bUseMap = true; $$ = 0x7FFFFFFF; }
  ;

sampler_texture_filter
  : TEXF_NONE { $$ = 0; } | TEXF_POINT { $$ = 1; } | TEXF_LINEAR { $$ = 2; } | TEXF_ANISOTROPIC { $$ = 3; }
  | TEXF_PYRAMIDALQUAD { $$ = 4; } | TEXF_GAUSSIANQUAD { $$ = 5; }
  | TEXF_QUINCUNX_DEPRECATED { $$ = 0x7FFFFFFF; } | TEXF_FLATCUBIC_DEPRECATED { $$ = 0x7FFFFFFF; }
  | TEXF_GAUSSIANCUBIC_DEPRECATED { $$ = 0x7FFFFFFF; } | TEXF_MAX_DEPRECATED { $$ = 0x7FFFFFFF; }
  | USEMAPVALUE { ctx->m_bUseMap = true; $$ = 0x7FFFFFFF; }
  ;

sampler_texture_alphakill
  : TAK_DISABLE_DEPRECATED { $$ = 0x7FFFFFFF; } | TAK_ENABLE_DEPRECATED { $$ = 0x7FFFFFFF; }
  ;

sampler_texture_colorkeyop
  : TCKOP_DISABLE_DEPRECATED { $$ = 0x7FFFFFFF; } | TCKOP_ALPHA_DEPRECATED { $$ = 0x7FFFFFFF; }
  | TCKOP_RGBA_DEPRECATED { $$ = 0x7FFFFFFF; } | TCKOP_KILL_DEPRECATED { $$ = 0x7FFFFFFF; }
  ;

texture
  : TEXTURE N_INT optional_string L_ACCOLADE { ctx->BeginTexture(true, $2, $3); } texture_entry_list_optional R_ACCOLADE
    { ctx->EndStageOrTexture(); FREE($3); }
  | TEXTURE optional_string L_ACCOLADE { ctx->BeginTexture(false, 0, $2); } texture_entry_list_optional R_ACCOLADE
    { ctx->EndStageOrTexture(); FREE($2); }
  ;

texture_entry_list_optional
  : %empty
  | texture_entry_list_optional texture_source
  ;

texture_source
  : TEXTURE_SOURCE ASSIGN stage_texture_map_ndl { ctx->SourceMap(true, uint32_t($3)); }
  | TEXTURE_SOURCE ASSIGN stage_texture_map_ndl_decal { ctx->SourceDecal(true, $3); }
  | TEXTURE_SOURCE ASSIGN attribute_name { ctx->SourceAttribute(true, $3); FREE($3); }
  | TEXTURE_SOURCE ASSIGN N_STRING { ctx->SourceObject(true, $3); FREE($3); }
  ;

/* ---- constant maps ---- */

vs_constantmap_with_brackets
  : VSCONSTANTMAP L_ACCOLADE { ctx->BeginConstantMap(0); } constantmap_list R_ACCOLADE { ctx->m_pkConstantMap = nullptr; }
  ;

ps_constantmap_with_brackets
  : PSCONSTANTMAP L_ACCOLADE { ctx->BeginConstantMap(1); } constantmap_list R_ACCOLADE { ctx->m_pkConstantMap = nullptr; }
  ;

constantmap_list
  : constantmap_entry
  | constantmap_list constantmap_entry
  ;

constantmap_entry
  : constantmap_entry_defined
  | constantmap_entry_object
  | constantmap_entry_attribute
  | constantmap_entry_constant
  | constantmap_entry_global
  | constantmap_entry_operator
  | constantmap_platform_block
  ;

constantmap_platform_block
  : L_ACCOLADE { ctx->BeginPlatformBlock(); } PLATFORM ASSIGN requirement_platform_list
    { ctx->m_uiPlatformMask = uint32_t($5); } constantmap_list R_ACCOLADE { ctx->m_bPlatformBlock = false; }
  ;

constantmap_entry_defined
  : CMDEFINED BONEMATRIX3 N_INT N_INT N_INT { ctx->AddBoneEntry("BoneMatrix3", 3, 1, uint32_t($3), nullptr, $4, $5); }
  | CMDEFINED BONEMATRIX3 string_or_quote N_INT N_INT
    { ctx->AddBoneEntry("BoneMatrix3", 3, 1, 0xFFFFFFFFu, $3, $4, $5); FREE($3); }
  | CMDEFINED BONEMATRIX4 N_INT N_INT N_INT { ctx->AddBoneEntry("BoneMatrix4", 4, 1, uint32_t($3), nullptr, $4, $5); }
  | CMDEFINED BONEMATRIX4 string_or_quote N_INT N_INT
    { ctx->AddBoneEntry("BoneMatrix4", 4, 1, 0xFFFFFFFFu, $3, $4, $5); FREE($3); }
  | CMDEFINED SKINBONEMATRIX3 N_INT N_INT N_INT
    { ctx->AddBoneEntry("SkinBoneMatrix3", 3, 0, uint32_t($3), nullptr, $4, $5); }
  | CMDEFINED SKINBONEMATRIX3 string_or_quote N_INT N_INT
    { ctx->AddBoneEntry("SkinBoneMatrix3", 3, 0, 0xFFFFFFFFu, $3, $4, $5); FREE($3); }
  | CMDEFINED SKINBONEMATRIX4 N_INT N_INT N_INT
    { ctx->AddBoneEntry("SkinBoneMatrix4", 4, 0, uint32_t($3), nullptr, $4, $5); }
  | CMDEFINED SKINBONEMATRIX4 string_or_quote N_INT N_INT
    { ctx->AddBoneEntry("SkinBoneMatrix4", 4, 0, 0xFFFFFFFFu, $3, $4, $5); FREE($3); }
  | CMDEFINED string_or_quote N_INT N_INT
    { ctx->AddMapEntry($2, 0x20000000u, uint32_t($4), uint32_t($3), 0, nullptr, 0, 0, nullptr, false); FREE($2); }
  | CMDEFINED string_or_quote string_or_quote N_INT
    { ctx->AddMapEntry($2, 0x20000000u, uint32_t($4), 0xFFFFFFFFu, 0, $3, 0, 0, nullptr, false); FREE($2); FREE($3); }
  ;

constantmap_entry_object
  : CMOBJECT N_STRING N_STRING N_INT { ctx->AddObjectEntry($2, $3, uint32_t($4), nullptr); FREE($2); FREE($3); }
  | CMOBJECT N_STRING N_STRING N_STRING { ctx->AddObjectEntry($2, $3, 0xFFFFFFFFu, $4); FREE($2); FREE($3); FREE($4); }
  ;

constantmap_entry_attribute
  : CMATTRIBUTE { ctx->ResetFloats(); } string_or_quote N_INT N_INT N_INT
    {
      if (!ctx->AddAttributeToConstantMap($3, uint32_t($4), uint32_t($5), uint32_t($6), false)) {
        ctx->SyntaxError("Syntax Error: AddAttributeToConstantMap!");
        NSF_DROP_LOOKAHEAD();
      }
      FREE($3);
    }
  ;

constantmap_entry_global
  : CMGLOBAL { ctx->ResetFloats(); } string_or_quote N_INT N_INT
    {
      if (!ctx->AddAttributeToConstantMap($3, uint32_t($4), uint32_t($5), 0, true)) {
        ctx->SyntaxError("Syntax Error: AddAttributeToConstantMap!");
        NSF_DROP_LOOKAHEAD();
      }
      FREE($3);
    }
  ;

constantmap_entry_constant
  : CMCONSTANT { ctx->ResetFloats(); } string_or_quote N_INT N_INT float_values_arbitrary_list
    { ctx->AddConstantEntry($3, $4, $5); FREE($3); }
  ;

constantmap_entry_operator
  : CMOPERATOR N_STRING N_INT N_INT N_STRING operator_type N_STRING operator_optional_inverse operator_optional_transpose
    {
      if (!ctx->SetupOperatorEntry($2, uint32_t($3), uint32_t($4), $5, uint32_t($6), $7, $8 != 0, $9 != 0)) {
        ctx->SyntaxError("Syntax Error: SetupOperatorEntry!");
        NSF_DROP_LOOKAHEAD();
      }
      FREE($2); FREE($5); FREE($7);
    }
  ;

operator_type
  : ASTERIK { $$ = 0x10000000; }
  | FORWARDSLASH { $$ = 0x20000000; }
  | PLUS { $$ = 0x30000000; }
  | MINUS { $$ = 0x40000000; }
  ;

operator_optional_inverse
  : %empty { $$ = 0; }
  | INVERSE { $$ = 1; }
  ;

operator_optional_transpose
  : %empty { $$ = 0; }
  | TRANSPOSE { $$ = 1; }
  ;

%%

static int yyreport_syntax_error(const yypcontext_t* context, NSFParseContext* ctx) {
  if (ctx->m_bScannerFailed) return 0;  // already counted
  yysymbol_kind_t unexpected = yypcontext_token(context);
  auto name = [](yysymbol_kind_t kind) -> const char* {
    return kind == YYSYMBOL_YYEOF ? "$end" : yysymbol_name(kind);
  };
  std::string message;
  int total = yypcontext_expected_tokens(context, nullptr, 0);
  if (unexpected == YYSYMBOL_YYEMPTY || total == 0) {
    message = "syntax error";
  } else {
    message = std::string("syntax error, unexpected ") + name(unexpected);
    yysymbol_kind_t expected[4];
    int count = yypcontext_expected_tokens(context, expected, 4);
    for (int i = 0; i < count; ++i) message += std::string(i == 0 ? ", expecting " : " or ") + name(expected[i]);
  }
  ctx->SyntaxError(message.c_str());
  ctx->DrainTokens();
  return 0;
}

void NSFRunParser(NSFParseContext& context) { nsf_yyparse(&context); }

const char* NSFScanner::TokenName(int token) {
  if (token <= 0) return "$end";
  return yysymbol_name(YYTRANSLATE(token));
}

bool NSFTokenHasString(int token) { return token == TOK_N_STRING || token == TOK_PATH || token == TOK_N_QUOTE; }
